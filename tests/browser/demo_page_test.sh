#!/bin/sh
# The offline demo's page in headless Chromium.
# Usage: demo_page_test.sh RUN_DEMO_SCRIPT FUNNEX_BINARY SCREENSHOT_PNG
# DEMO_SERVER, when set, names the demo server's binary for RUN_DEMO_SCRIPT.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
dest=$(mktemp -d -t comics-demo.XXXXXX)
trap 'rm -rf "$dest"' EXIT
"$1" "$dest" "$2"
"$here/check_page.py" "$dest/comic_out.htm" "$3"
