#!/usr/bin/env bash
# Installs what is needed, builds, and runs the built-in demo scene through the
# colour corrector and the moving-object detector. Output goes to ./demo-out.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/install-deps.sh
scripts/build.sh build
build/tools/lumetto-fx/lumetto-fx demo --out "${1:-demo-out}"
