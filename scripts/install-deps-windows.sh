#!/usr/bin/env bash
# Installs the Debian packages of the Windows build and its tests: MinGW-w64
# (32-bit, and 64-bit for hosts whose Wine runs 64-bit programs only),
# libgcrypt for MinGW, GoogleTest's sources, Wine with its 32-bit part, and
# Xvfb with xdotool for the smoke runs. Only what is missing is installed.
set -euo pipefail

packages=(
  cmake ninja-build python3
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix mingw-w64-tools
  libgcrypt-mingw-w64-dev googletest
  wine wine64 wine32:i386
  xvfb xdotool x11-apps imagemagick
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
  "${missing[@]}"
