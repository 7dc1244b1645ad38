#!/usr/bin/env bash
# Builds and runs every test twice: a Release build, then a Debug build with
# the address and undefined-behaviour sanitizers, where any finding fails.
# After the Release tests, the page: its WebAssembly build, its module
# against the native program, the page in headless Chromium.
# Between the two it fuzzes the case reader and the whole run for a minute.
# Last, the check that parallel flux lines give the serial bytes runs again
# under the thread sanitizer (on fewer random cases).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2
ctest --test-dir build --output-on-failure -j2
bash tools/web-build.sh
bash tools/web-tests.sh
bash tools/fuzz.sh 60
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DIONBELT_SANITIZE=ON \
  -DIONBELT_IDENTITY_CASES=60 >/dev/null
cmake --build build-sanitize -j2
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-sanitize --output-on-failure -j2
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIONBELT_TSAN=ON \
  -DIONBELT_PROFILE=OFF -DIONBELT_IDENTITY_CASES=100 >/dev/null
cmake --build build-tsan -j2 --target ionbelt_identity
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan -R '^identity' --output-on-failure
