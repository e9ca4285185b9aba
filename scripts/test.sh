#!/usr/bin/env bash
# Installs what is needed, builds everything and runs the tests; then runs the
# platform-free libraries' tests again under AddressSanitizer and UBSan, and the
# threaded tests under ThreadSanitizer. The builds turn the project's own
# warnings into errors.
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

# Only the threaded tests and what they load are built with ThreadSanitizer.
# GStreamer scans plugins in the test process itself, since its separate
# scanner cannot load instrumented plugins; races inside the uninstrumented
# system libraries are not ours to see.
cmake -S "$here" -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMETTO_TSAN=ON -DLUMETTO_BENCH=OFF \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build build-tsan --parallel "$(nproc)" --target threaded_tests
GST_REGISTRY_FORK=no GST_REGISTRY="$here/build-tsan/gst-registry.bin" \
  TSAN_OPTIONS=halt_on_error=1:exitcode=66:ignore_noninstrumented_modules=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -L threaded --output-on-failure --parallel "$(nproc)"
