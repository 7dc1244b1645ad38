#!/usr/bin/env bash
# Builds ionbelt and ionbelt-profile, runs ionbelt on the bundled bipole
# example and shows the report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target ionbelt ionbelt-profile >/dev/null
cd examples
echo bipole.dat | ../build/ionbelt
echo
cat SKYRUN.OUT
