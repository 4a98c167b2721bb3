#!/usr/bin/env bash
# Builds the Debian package from a configured build tree (default
# build/default) and prints the path of the .deb as its last line.
#
# Usage: scripts/make_deb.sh [build-dir]
#
# The programs are built from the tree's cache as it stands, so configure the
# release key first, e.g.
#   cmake --preset default -DFUNNEX_UPDATE_PUBLIC_KEY="$(scripts/make_update_key.sh)"
# Only that public key goes into the package; the private key stays where
# make_update_key.sh put it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
if [ ! -f "$build/CPackConfig.cmake" ]; then
  if [ "$build" != build/default ]; then
    echo "make_deb.sh: $build is not a configured build tree" >&2
    exit 1
  fi
  cmake --preset default >/dev/null
fi
cmake --build "$build" -j "$(nproc)" >/dev/null
key=$(sed -n 's/^FUNNEX_UPDATE_PUBLIC_KEY:STRING=//p' "$build/CMakeCache.txt")
echo "Updater release key: $key" >&2
(cd "$build" && cpack -G DEB --config CPackConfig.cmake >&2)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
realpath "$build/package/comics_${version}_$(dpkg --print-architecture).deb"
