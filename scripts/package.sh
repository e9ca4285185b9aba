#!/usr/bin/env bash
# Builds the Debian package lumetto_<version>_amd64.deb from the build tree
# (built first when needed) into the given folder (default: the repository root).
# Usage: scripts/package.sh [OUTPUT_FOLDER]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
out=$(realpath -m "${1:-$here}")
scripts/install-deps.sh
scripts/build.sh build
mkdir -p "$out"
cpack --config build/CPackConfig.cmake -B "$out/_cpack" >/dev/null
mv "$out"/_cpack/lumetto_*.deb "$out"/
rm -rf "$out/_cpack"
ls "$out"/lumetto_*.deb
