#!/usr/bin/env bash
# Installs what is needed, builds, and runs the built-in demo scene: first
# through lumetto-fx (per-frame figures and a contact sheet), then through the
# lumettomix GStreamer element with a picture behind the figure and the
# default skin's movie in front, into a video file and a PNG of one frame.
# Output goes to ./demo-out (or the folder given).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/install-deps.sh
scripts/build.sh build
out=$(realpath -m "${1:-demo-out}")
build/tools/lumetto-fx/lumetto-fx demo --out "$out" --frames "$out/scene.raw"

movie="$here/build/resources/default-skin/green_leaf_frame_with_butterflies_foreground.swf"
mix=(lumettomix bottom-up=true "background-image=$out/backdrop.png" internal-edge=2 external-edge=2)
[ -f "$movie" ] && mix+=("foreground-movie=$movie")
# The demo's frames are stored bottom row first: flipped for the video.
scene=(filesrc "location=$out/scene.raw" ! rawvideoparse width=320 height=240 format=bgr framerate=25/1 !
       "${mix[@]}")
export GST_PLUGIN_PATH="$here/build/motionfx"
gst-launch-1.0 -q "${scene[@]}" ! videoflip video-direction=vert ! videoconvert ! jpegenc ! avimux ! \
  filesink "location=$out/mixed.avi"
gst-launch-1.0 -q "${scene[@]}" ! identity eos-after=96 ! videoflip video-direction=vert ! videoconvert ! \
  pngenc ! multifilesink "location=$out/mixed.png"
rm -f "$out/scene.raw"
echo "wrote $out/mixed.avi (the scene through lumettomix) and $out/mixed.png (frame 96)"
