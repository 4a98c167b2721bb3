#!/usr/bin/env bash
# Installs what building and running needs, builds the programs, and shows
# Funnex's day page on the offline demo: made-up strips served by a small web
# server on 127.0.0.1, so it works without network access. The demo run also
# files the day in an archive beside it. With --live it runs the bundled
# data/ instead, which fetches today's real strips from their sites.
# Either way the run happens in a scratch copy, so the repository stays clean.
#
# Only the programs and the demo server are built, in build/quickstart, with
# neither tests nor benchmarks; scripts/test.sh builds and tests everything.
set -euo pipefail
cd "$(dirname "$0")/.."
live=false
case "${1:-}" in
  "") ;;
  --live) live=true ;;
  *)
    echo "Usage: $0 [--live]" >&2
    exit 2
    ;;
esac

build=build/quickstart
scripts/install-deps.sh --run-only

echo "Configuring $build"
mkdir -p "$build"
log="$build/build.log"
if ! cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCOMICS_BUILD_TESTS=OFF -DCOMICS_BUILD_BENCHMARKS=OFF >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi

targets=(funnex pikora demo_server)
# The updater, where this tree has it.
if ninja -C "$build" -t targets all 2>/dev/null | grep -q '^renovo:'; then targets+=(renovo); fi

# One line of progress instead of every build step; the compiler's warnings
# and errors pass through, and the whole output goes to the log.
echo "Building ${targets[*]} (the full output is in $log)"
. scripts/lib/quiet_build.sh
if ! quiet_run build "$log" cmake --build "$build" --target "${targets[@]}" -j "$(nproc)"; then
  echo "The build failed; the full output is in $log" >&2
  exit 1
fi

funnex="$PWD/$build/reader/funnex"
if $live; then
  scratch=$(mktemp -d -t comics-live.XXXXXX)
  cp data/* "$scratch"/
  echo "Running Funnex on the real strips in $scratch"
  # No display: Funnex prints its lines instead of showing its dialog.
  (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY "$funnex")
  echo
  echo "The day's page is $scratch/comic_out.htm"
else
  scratch=$(mktemp -d -t comics-demo.XXXXXX)
  DEMO_SERVER="$PWD/$build/demo/demo_server" scripts/run_demo.sh --archive "$scratch" "$funnex"
  echo
  echo "The day's page is $scratch/comic_out.htm"
  newest=$(ls "$scratch"/archive/????-??-??.htm 2>/dev/null | tail -n 1)
  if [ -n "$newest" ]; then
    echo "The archive's page of the day is $newest"
    echo "  (every day: $scratch/archive/index.htm, the feed: $scratch/archive/feed.xml)"
  fi
  echo "To read today's real strips instead (network needed): scripts/quickstart.sh --live"
fi
