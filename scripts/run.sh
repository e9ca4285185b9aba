#!/usr/bin/env bash
# Installs what is needed, builds, and starts the desktop application when
# there is a display (DISPLAY or WAYLAND_DISPLAY); without one it runs the
# virtual camera through lumetto-vcam into a short video file and a PNG of its
# last frame, with the default skin's movie in front. The camera is the machine's first camera, or
# the white-frame source when there is none; with --scene it is the built-in
# demo scene (a figure walking through a room) played as a file camera, with
# a picture behind the figure. Settings and logs stay in the output folder,
# so the user's own settings and skins are left alone.
# Usage: scripts/run.sh [--scene] [OUTPUT_FOLDER]   (default ./demo-out)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scene=0
if [ "${1:-}" = "--scene" ]; then scene=1; shift; fi
scripts/install-deps.sh
scripts/build.sh build
out=$(realpath -m "${1:-demo-out}")
mkdir -p "$out"

export GST_PLUGIN_PATH="$here/build/camsource:$here/build/motionfx"
export XDG_CONFIG_HOME="$out/config" XDG_STATE_HOME="$out/state" XDG_DATA_HOME="$out/data"
settings=build/tools/lumetto-settings/lumetto-settings
movie="$here/build/resources/default-skin/green_leaf_frame_with_butterflies_foreground.swf"
"$settings" set ForegroundMovie "$movie" >/dev/null

if [ "$scene" = 1 ]; then
  # The demo's frames are stored bottom row first: flipped into a clip.
  build/tools/lumetto-fx/lumetto-fx demo --out "$out" --frames "$out/scene.raw" >/dev/null
  gst-launch-1.0 -q filesrc "location=$out/scene.raw" ! \
    rawvideoparse width=320 height=240 format=bgr framerate=25/1 ! videoflip video-direction=vert ! \
    avimux ! filesink "location=$out/scene.avi"
  rm -f "$out/scene.raw"
  "$settings" add-file-camera "$out/scene.avi"
  "$settings" set SourceDevice "$out/scene.avi" >/dev/null
  "$settings" set BackgroundImage "$out/backdrop.png" >/dev/null
fi

"$settings" devices
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "starting the desktop application (settings in $out)"
  exec build/bin/lumetto
fi
build/tools/lumetto-vcam/lumetto-vcam --standalone --frames 55 --output "$out/vcam.avi" --snapshot "$out/vcam.png"
echo "wrote $out/vcam.avi (55 frames of the virtual camera) and $out/vcam.png (its last frame)"
