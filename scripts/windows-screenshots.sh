#!/usr/bin/env bash
# Takes screenshots of both dialogs under Wine, inside a Wine virtual desktop
# (so that Wine draws the title bars), on a private Xvfb display.
#
# Usage: scripts/windows-screenshots.sh <build dir> <wine loader> <output dir>
# Writes <output dir>/pikora.png and <output dir>/funnex.png.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
loader=$2
mkdir -p "$3"
out=$(cd "$3" && pwd)

export WINEPREFIX=$build/smoke-wineprefix WINEDEBUG=-all
wine() { "$repo/cmake/run-under-wine.sh" "$loader" "$@"; }
scratch=$(mktemp -d -t comics-shots.XXXXXX)
display=:$((500 + RANDOM % 400))
Xvfb "$display" -screen 0 800x600x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
listener_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" ${listener_pid:+"$listener_pid"} 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
export DISPLAY=$display
sleep 1

shoot() {  # <name>: the virtual desktop's window as <out>/<name>.png
  local window
  window=$(xdotool search --name 'Wine desktop' | head -1)
  xwd -silent -id "$window" | convert xwd:- "$out/$1.png"
  echo "$out/$1.png"
}

cp "$repo"/data/* "$scratch"/
cd "$scratch"

# Pikora: the sample catalogue, first page.
wine explorer /desktop=comics,640x480 "$build/selector/Pikora.exe" &
sleep 8
shoot pikora
wineserver -k || true
wineserver -w

# Funnex: its proxy accepts connections and never answers, so the run waits
# on its first strip while the shot is taken.
port_file=$scratch/port
python3 -c '
import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", 0)); s.listen(16)
open(sys.argv[1], "w").write(str(s.getsockname()[1])); time.sleep(120)' "$port_file" &
listener_pid=$!
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
http_proxy=http://127.0.0.1:$(cat "$port_file") \
  wine explorer /desktop=comics,640x480 "$build/reader/Funnex.exe" &
sleep 8
shoot funnex
