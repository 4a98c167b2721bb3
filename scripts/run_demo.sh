#!/usr/bin/env bash
# Runs Funnex's day on the offline demo, with no network: copies the demo into
# DEST_DIR (a scratch comics directory), starts the demo web server on
# 127.0.0.1, runs Funnex without a display through it as an HTTP proxy, and
# stops the server. Leaves DEST_DIR/comic_out.htm, its strips beside it in
# DEST_DIR/strips/, and ReadMe.txt, which the page's credit line links.
# With --archive, Funnex also files the day in DEST_DIR/archive/ (the day's
# page, its images, index.htm and feed.xml); --keep DAYS, with it, removes
# the archived days older than DAYS days, as Funnex's --keep does.
#
# Usage: scripts/run_demo.sh [--archive [--keep DAYS]] DEST_DIR [FUNNEX_BINARY]
# DEMO_SERVER names the demo server's binary when it is not in build/default.
# Exits with Funnex's exit status.
set -euo pipefail
usage() {
  echo "Usage: $0 [--archive [--keep DAYS]] DEST_DIR [FUNNEX_BINARY]" >&2
  exit 2
}
funnex_args=()
if [ "${1:-}" = --archive ]; then
  funnex_args=(--archive archive)
  shift
  if [ "${1:-}" = --keep ]; then
    # Funnex checks the number and names a bad one.
    [ $# -ge 2 ] || usage
    funnex_args+=(--keep "$2")
    shift 2
  fi
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then usage; fi
case $1 in -*) usage ;; esac
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$1"
dest=$(cd "$1" && pwd)
funnex=$(realpath "${2:-$root/build/default/reader/funnex}")
server=$(realpath "${DEMO_SERVER:-$root/build/default/demo/demo_server}")

mkdir -p "$dest/strips"
cp "$root"/demo/comics.ini "$root"/demo/Pikora.ini "$root"/demo/comic_in.htm \
  "$root"/demo/version.txt "$dest"/
cp "$root"/demo/strips/*.png "$dest"/strips/
cp "$root"/data/ReadMe.txt "$dest"/

port_file=$(mktemp)
"$server" 120 >"$port_file" &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true; rm -f "$port_file"' EXIT
port=
for _ in $(seq 200); do
  port=$(head -n 1 "$port_file")
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.05
done
if [ -z "$port" ]; then
  echo "The demo web server did not start." >&2
  exit 1
fi
echo "Demo web server on 127.0.0.1:$port; running Funnex in $dest"

status=0
(cd "$dest" && env -u DISPLAY -u WAYLAND_DISPLAY -u all_proxy -u ALL_PROXY \
  http_proxy="http://127.0.0.1:$port" no_proxy= NO_PROXY= "$funnex" ${funnex_args[@]+"${funnex_args[@]}"}) || status=$?
kill "$server_pid" 2>/dev/null || true
wait "$server_pid" 2>/dev/null || true
exit "$status"
