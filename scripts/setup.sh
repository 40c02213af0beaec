#!/usr/bin/env bash
# Installs the Debian packages Tapfall needs to build, test and play.
# Runs as root or through sudo; does nothing when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libfmt-dev libcli11-dev
  libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libmimalloc-dev
  librsvg2-bin sox libsox-fmt-all
  fonts-quicksand fonts-wqy-microhei
  xvfb xauth imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "setup: run as root or install sudo" >&2; exit 1; }
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
