/*
 * Collects every picture by calling each family's adder in a fixed order, all appending to one
 * shared vector.
 */
#include "families.h"

namespace art {

std::vector<Picture> AllPictures() {
  std::vector<Picture> out;
  for (auto add : {AddShellShapes, AddButtons, AddSwitches, AddPaneControls, AddChoices, AddTitle, AddComboArrow,
                   AddSplash, AddAbout, AddSkinPicture, AddIcons, AddCursors})
    add(out);
  return out;
}

}  // namespace art
