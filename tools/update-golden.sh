#!/usr/bin/env bash
# The only way the expected outputs of the end-to-end cases change: builds
# ionbelt, reruns the named cases (all of tests/cases/ when none is named) in
# fresh working folders and stores their console output, error output, exit
# status and report as the expected ones. It commits nothing: review every
# changed file with `git diff tests/cases` against the report and message
# formats before committing it.
#
#   bash tools/update-golden.sh                       # every case
#   bash tools/update-golden.sh example-bipole-metric # named cases
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j2 --target ionbelt >/dev/null
if [ $# -eq 0 ]; then
  set -- $(ls tests/cases)
fi
for name in "$@"; do
  dir="$PWD/tests/cases/${name%/}"
  [ -d "$dir" ] || { echo "no such case: $name" >&2; exit 2; }
  cmake -DUPDATE=ON -DPROGRAM="$PWD/build/ionbelt" -DCASE_DIR="$dir" \
    -DWORK_DIR="$PWD/build/golden_runs/${name%/}" -P tests/run_case.cmake
done
git status --short -- tests/cases
git diff --stat -- tests/cases
