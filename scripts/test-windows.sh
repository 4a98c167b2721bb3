#!/usr/bin/env bash
# Builds Funnex.exe, Pikora.exe and Renovo.exe for 32-bit Windows (the windows preset) and
# tests the Windows build under Wine: the core's tests, the WinInet client's
# tests against a loopback server, and smoke runs of the programs on Xvfb.
#
# Wine runs 32-bit programs only where the kernel runs 32-bit Linux programs.
# Elsewhere the same sources are also built as 64-bit programs (the
# windows-x64 preset), and those are what the tests run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps-windows.sh
start=$(date +%s)
jobs=$(nproc)

if /usr/lib/wine/wine --version >/dev/null 2>&1; then
  preset=windows
  loader=/usr/lib/wine/wine
  echo "== 32-bit Wine runs here: testing the 32-bit build"
  cmake --preset windows >/dev/null
  cmake --build --preset windows -j "$jobs"
else
  preset=windows-x64
  loader=/usr/lib/wine/wine64
  echo "== No 32-bit Wine here: building the 32-bit programs, testing the 64-bit build"
  cmake --preset windows -DCOMICS_BUILD_TESTS=OFF >/dev/null
  cmake --build --preset windows -j "$jobs"
  cmake --preset windows-x64 >/dev/null
  cmake --build --preset windows-x64 -j "$jobs"
fi
ls -l build/windows/reader/Funnex.exe build/windows/selector/Pikora.exe build/windows/renovo/Renovo.exe
built=$(date +%s)

ctest --preset "$preset" -j "$jobs"
scripts/smoke-windows.sh "build/$preset" "$loader"
echo "== Windows build $((built - start)) s, tests under Wine $(($(date +%s) - built)) s"
