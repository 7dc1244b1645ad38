#!/usr/bin/env bash
# Tests of the page, after tools/web-build.sh and the native Release build
# (build/ionbelt-profile): the module under Node against the native program,
# byte for byte, then the page in headless Chromium. Offline, loopback only.
# The browser's screenshot is kept in build-web/artifacts/page.png.
set -euo pipefail
cd "$(dirname "$0")/.."
native=build/ionbelt-profile
node web/tests/identity.js --module build-web/ionbelt_web.js --native "$native" \
  --random "${IONBELT_WEB_RANDOM_CASES:-100}" --seed 1
/usr/bin/python3 web/tests/browser_test.py --site build-web/site --native "$native" \
  --artifacts build-web/artifacts
