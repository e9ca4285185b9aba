// Names of the virtual camera that more than one deliverable needs: its
// device provider publishes it under this path, and whoever lists cameras to
// capture from leaves it out (it would capture itself).
#pragma once

inline constexpr const char* kVirtualCameraDevicePath = "D0D9E812-B13B-4b25-A8CF-C48D7572D20F";
