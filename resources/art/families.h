// The families of pictures the art tool draws; each adds its pictures to out.
#pragma once

#include <vector>

#include "canvas.h"

namespace art {

void AddShellShapes(std::vector<Picture>& out);   // 117, 171, 173
void AddButtons(std::vector<Picture>& out);       // 126, 127, 132, 176
void AddSwitches(std::vector<Picture>& out);      // 133, 136, 139 and their "on" pictures
void AddPaneControls(std::vector<Picture>& out);  // 154, 156 and their "on" pictures, 162, 163
void AddChoices(std::vector<Picture>& out);       // 150/151, 216/217
void AddTitle(std::vector<Picture>& out);         // 278
void AddComboArrow(std::vector<Picture>& out);    // 269
void AddSplash(std::vector<Picture>& out);        // 108
void AddAbout(std::vector<Picture>& out);         // 227
void AddSkinPicture(std::vector<Picture>& out);   // 110
void AddIcons(std::vector<Picture>& out);         // icons 102, 103
void AddCursors(std::vector<Picture>& out);       // cursors 111, 112

// Every picture of the resource libraries.
std::vector<Picture> AllPictures();

// The application icon as a cairo picture of edge pixels.
Surface IconSurface(int edge);

}  // namespace art
