#!/bin/sh
# Runs a Windows program under Wine: run-under-wine.sh <wine loader> <program> [args...]
#
# Unless WINEPREFIX is set, the prefix is wineprefix/ in the current build
# directory's parent chain (made on first use), so a build never touches the
# user's own ~/.wine. Wine's own chatter is silenced unless WINEDEBUG is set.
set -eu
loader=$1
shift
if [ -z "${WINEPREFIX:-}" ]; then
  dir=$(pwd)
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  [ "$dir" = / ] && dir=$(pwd)
  WINEPREFIX="$dir/wineprefix"
  export WINEPREFIX
fi
export WINEDEBUG="${WINEDEBUG:--all}"
# Tests may start together: one of them makes the prefix, the others wait.
mkdir -p "$WINEPREFIX"
(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    WINELOADER=$loader "$loader" wineboot -i >/dev/null 2>&1 || true
    wineserver -w || true
  fi
) 9>"$WINEPREFIX/.made-by-run-under-wine.lock"
exec "$loader" "$@"
