#!/usr/bin/env bash
# Installs the Debian 12 packages that the build and the tests need, when missing.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev libgmock-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev libswresample-dev libsdl2-dev
  ffmpeg                     # test media
  libwxgtk3.2-dev            # windows
  libcurl4-openssl-dev       # HTTP fetches of libdeskbase
  libpng-dev                 # map tiles read with bounds
  libsecret-1-dev            # remembered passwords in the desktop secret store
  libxlsxwriter-dev          # spreadsheet export
  libtinyxml-dev             # dev_areas.xml of the area upload
  libjsoncpp-dev             # the alarm confirmation's JSON texts
  xvfb xauth x11-utils       # window tests on a virtual display
  libx11-dev libxtst-dev     # journey tests: real input through the X server
  libtesseract-dev tesseract-ocr-eng  # journey tests: text read off the screen
  fonts-wqy-zenhei           # the customisation tool's Chinese labels
  libfreetype-dev libfontconfig-dev  # video overlay texts drawn off the main thread
  clang libclang-rt-14-dev   # sanitizer build and fuzz targets
  lld                        # the faster linker
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  if [ "$(id -u)" -ne 0 ]; then
    echo "deps: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  echo "deps: installing ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
