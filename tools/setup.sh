#!/usr/bin/env bash
# Installs what building and testing needs, where it is missing (Debian).
set -euo pipefail
needed=()
for pkg in g++ cmake make libgtest-dev clang libclang-rt-dev libcli11-dev nlohmann-json3-dev libxml2-dev \
  python3 python3-dev pybind11-dev python3-numpy python3-matplotlib python3-pandas python3-dask \
  python3-distributed python3-pytest libgmsh-dev libeigen3-dev \
  emscripten chromium chromium-driver python3-selenium; do
  dpkg -s "$pkg" >/dev/null 2>&1 || needed+=("$pkg")
done
if [ ${#needed[@]} -gt 0 ]; then
  echo "installing: ${needed[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${needed[@]}"
fi
