#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the tests; then runs the
# platform-free libraries' tests again under AddressSanitizer and UBSan. Both
# builds turn the project's own warnings into errors.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
scripts/install-deps.sh

scripts/build.sh build -DLUMETTO_WERROR=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)"

scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMETTO_SANITIZE=ON -DLUMETTO_PLATFORM_FREE_ONLY=ON -DLUMETTO_WERROR=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)"
