#!/usr/bin/env bash
# Serves the built page on 127.0.0.1 (only this machine sees it):
#   bash tools/serve-web.sh [PORT]      (default 8000), then open
#   http://127.0.0.1:PORT/ in a browser. The page also opens from disk:
#   build-web/site/index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
site=build-web/site
if [ ! -f "$site/index.html" ]; then
  echo "serve-web.sh: no page in $site; build it with: bash tools/web-build.sh" >&2
  exit 2
fi
echo "serving $site at http://127.0.0.1:${1:-8000}/ (Ctrl-C stops)"
exec /usr/bin/python3 -m http.server "${1:-8000}" --bind 127.0.0.1 --directory "$site"
