#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its figures as ratios against a
# reference measured in the same run. Extra arguments go to every program
# (e.g. --benchmark_filter=1280).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/install-deps.sh
scripts/build.sh build
for program in build/bench/*_bench; do
  echo "== $(basename "$program")"
  "$program" "$@"
done
# Bitmap scaling against Pillow's resize, with the Python that has Pillow.
for python in python3 /usr/bin/python3; do
  if "$python" -c 'import PIL' 2>/dev/null; then
    echo "== pixkit scaling against Pillow"
    "$python" bench/pillow_ratio.py build/bench/pixkit_scale_timing "$@"
    break
  fi
done
