#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Only what is
# missing is installed, so running it again costs a second.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libgumbo-dev
  faketime tzdata
  # Installing and packaging: the menu entry check, dpkg-shlibdeps, Debian's
  # package check and the manual pages it checks, a virtual display for a
  # menu start, and headless Chromium for the page test.
  desktop-file-utils dpkg-dev file lintian man-db xvfb xauth
  python3 python3-selenium chromium chromium-driver
  openssl
  # the sanitizer builds and the fuzz targets
  clang-14 libclang-rt-14-dev
)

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
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
