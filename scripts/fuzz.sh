#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while over its
# starting corpus. Usage: scripts/fuzz.sh [seconds per target, default 300]
# Needs the Debian packages clang and libclang-rt-14-dev.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
seconds=${1:-300}
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang libclang-rt-14-dev)"; exit 1; }
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMETTO_FUZZ=ON -DLUMETTO_PLATFORM_FREE_ONLY=ON >/dev/null
cmake --build build-fuzz --parallel 1 --target zip_reader_fuzz ini_reader_fuzz movie_fuzz movie_corpus \
  movie_script_fuzz
for target in zip ini; do
  corpus=build-fuzz/corpus-$target
  mkdir -p "$corpus"
  cp -n fuzz/corpus/$target/* "$corpus"/
  build-fuzz/fuzz/${target}_reader_fuzz -max_total_time="$seconds" -max_len=8192 -print_final_stats=1 "$corpus"
done
# Movies: a starting corpus written by the fixture writer. A movie that takes over 1 GB or
# 10 s is a finding: the engine bounds sizes and script steps.
corpus=build-fuzz/corpus-movie
mkdir -p "$corpus"
build-fuzz/fuzz/movie_corpus "$corpus"
build-fuzz/fuzz/movie_fuzz -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 -timeout=10 \
  -print_final_stats=1 "$corpus"
# Scripts: action bodies on the frames of a fixed movie, from hand-made starters.
corpus=build-fuzz/corpus-script
mkdir -p "$corpus"
cp -n fuzz/corpus/script/* "$corpus"/
build-fuzz/fuzz/movie_script_fuzz -max_total_time="$seconds" -max_len=4096 -rss_limit_mb=1024 -timeout=10 \
  -print_final_stats=1 "$corpus"
