// Lumetto's application icon, drawn at any size: a camera lens on a green
// rounded square with a leaf, the picture the desktop shows for the program.
#pragma once

#include "platform/image_codec.h"

platform::Image DrawIcon(int size);
