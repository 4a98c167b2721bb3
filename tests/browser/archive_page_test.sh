#!/bin/sh
# The offline demo's archive in headless Chromium, the network cut off: the
# demo is run twice, on two days, so the archive holds two linked days.
# Usage: archive_page_test.sh RUN_DEMO_SCRIPT FUNNEX_BINARY SCREENSHOT_PNG
# DEMO_SERVER, when set, names the demo server's binary for RUN_DEMO_SCRIPT.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
dest=$(mktemp -d -t comics-archive.XXXXXX)
trap 'rm -rf "$dest"' EXIT
TZ=UTC faketime '2026-12-14 12:00:00' "$1" --archive "$dest" "$2"
TZ=UTC faketime '2026-12-15 12:00:00' "$1" --archive "$dest" "$2"
"$here/check_archive.py" "$dest/archive" "$3"
