#!/usr/bin/env bash
# Builds the page (build-web/site) with Debian's emscripten: the library to
# WebAssembly, the module and the static site. tools/setup.sh installs it.
set -euo pipefail
cd "$(dirname "$0")/.."
# emscripten's tools run on Node, which does not look in Debian's module folder.
export NODE_PATH=/usr/share/nodejs
if [ ! -f build-web/CMakeCache.txt ]; then
  emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build build-web -j2
