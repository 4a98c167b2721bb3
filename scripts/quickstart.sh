#!/usr/bin/env bash
# Installs what is missing, builds, and runs Funnex's day job on the bundled
# sample data in a scratch copy, so the repository stays clean.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

scratch=$(mktemp -d -t funnex-sample.XXXXXX)
cp data/* "$scratch"/
cd "$scratch"
echo "Running Funnex in $scratch"
# No display: Funnex prints its lines instead of showing its dialog.
env -u DISPLAY -u WAYLAND_DISPLAY "$OLDPWD/build/default/reader/funnex"
echo
echo "The day's page is $scratch/comic_out.htm"
