#!/usr/bin/env bash
# Installs what is missing, builds, and shows Funnex's day page on the offline
# demo: made-up strips served by a small web server on 127.0.0.1, so it works
# without network access. With --live it runs the bundled data/ instead,
# which fetches today's real strips from their sites.
# Either way the run happens in a scratch copy, so the repository stays clean.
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

scripts/install-deps.sh
scripts/build.sh

if $live; then
  scratch=$(mktemp -d -t comics-live.XXXXXX)
  cp data/* "$scratch"/
  echo "Running Funnex on the real strips in $scratch"
  # No display: Funnex prints its lines instead of showing its dialog.
  (cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY "$OLDPWD/build/default/reader/funnex")
  echo
  echo "The day's page is $scratch/comic_out.htm"
else
  scratch=$(mktemp -d -t comics-demo.XXXXXX)
  scripts/run_demo.sh "$scratch"
  echo
  echo "The day's page is $scratch/comic_out.htm"
  echo "To read today's real strips instead (network needed): scripts/quickstart.sh --live"
fi
