#!/usr/bin/env bash
# Fuzzes the case reader and the whole computation with libFuzzer (clang,
# address and undefined-behaviour sanitizers) for the given number of seconds
# (default 60), starting from the seed corpus tests/fuzz/corpus. A crash, a
# sanitizer report, a hang or a leak fails the run; the input that caused it
# is kept in build-fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DIONBELT_FUZZ=ON -DBUILD_TESTING=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j2 --target ionbelt_fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p build-fuzz/findings
echo "fuzzing for ${seconds} s"
if ! build-fuzz/ionbelt_fuzz -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix=build-fuzz/findings/ "$work" tests/fuzz/corpus \
  >"$work/log" 2>&1; then
  tail -n 60 "$work/log"
  echo "fuzzing found a problem; the input is in build-fuzz/findings/"
  exit 1
fi
grep -E '^(#[0-9]+[[:space:]]+DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$work/log" || true
echo "fuzzing: no findings"
