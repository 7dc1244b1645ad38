#!/usr/bin/env bash
# Renders an SVG profile plot in headless Chromium and checks that a real
# picture came out: the PNG must exist and exceed 10 kB (a blank page is
# smaller). Usage: render_check.sh PLOT.svg OUTPUT_DIR. Exit 77 (skip) when
# Chromium is not installed.
set -u
if ! command -v chromium >/dev/null 2>&1; then
  echo "chromium not installed: render check skipped"
  exit 77
fi
[ $# -eq 2 ] && [ -f "$1" ] || { echo "usage: $0 PLOT.svg OUTPUT_DIR" >&2; exit 1; }
mkdir -p "$2" || exit 1
svg=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
png=$(cd "$2" && pwd)/$(basename "${1%.svg}").png
profile=$(mktemp -d) || exit 1
trap 'rm -rf "$profile"' EXIT
rm -f "$png"
timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$profile" --window-size=1000,800 --screenshot="$png" "file://$svg" \
  >/dev/null 2>&1
size=$(stat -c %s "$png" 2>/dev/null || echo 0)
if [ "$size" -le 10240 ]; then
  echo "render check failed: $png missing or only $size bytes" >&2
  exit 1
fi
echo "rendered $png ($size bytes)"
