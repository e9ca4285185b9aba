// Pictures, icons and texts of the application's resource library in the
// forms the toolkit draws: images fitted to the screen's resolution, icons
// with every size the library holds, strings as QString.
#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

namespace APP_CFG {
class Resources;
}
namespace APP_GUI {
class ArgbBitmap;
}

namespace lumetto {

// A copy of the bitmap (0xAARRGGBB words, not premultiplied) with its resolution.
QImage ToImage(const APP_GUI::ArgbBitmap& bitmap);

// The "PNG" resource, its resolution set to the screen's; a null image when
// it is missing or no picture.
QImage LoadSkinImage(const APP_CFG::Resources& resources, unsigned id);

// Every size of the icon resource (16 to 256 pixels); a null icon when there
// is none.
QIcon LoadResourceIcon(const APP_CFG::Resources& resources, unsigned id);

// The string resource; empty when missing.
QString LoadResourceString(const APP_CFG::Resources& resources, unsigned id);
QString LoadResourceTooltip(const APP_CFG::Resources& resources, unsigned id);

}  // namespace lumetto
