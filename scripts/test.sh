#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
# The build shows one line of progress and the compiler's warnings and errors,
# the tests every failing test's output and the summary; the whole output of
# both is in build/default/build.log and build/default/test.log.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/quiet_build.sh
scripts/install-deps.sh
build=build/default
mkdir -p "$build"
# Qt's offscreen tests (run at build time too, to list their cases) warn on
# every start when no runtime directory is named; name the one Qt would take.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR="/tmp/runtime-$(id -u)"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
cmake --preset default >"$build/configure.log" 2>&1 || {
  cat "$build/configure.log" >&2
  exit 1
}
: >"$build/build.log"
echo "Building $build (the full output is in $build/build.log)"
if ! quiet_run build "$build/build.log" cmake --build --preset default -j "$(nproc)"; then
  echo "The build failed; the full output is in $build/build.log" >&2
  exit 1
fi
: >"$build/test.log"
echo "Testing (the full output is in $build/test.log)"
quiet_run tests "$build/test.log" ctest --preset default -j "$(nproc)" --output-on-failure
