#!/usr/bin/env bash
# Smoke test of the Windows programs under Wine, on Xvfb unless DISPLAY is set:
#   Funnex.exe runs on a small template page and strip definitions,
#   fetching through a loopback server that it reaches as its proxy, writes
#   comic_out.htm, asks the shell to open it (the page association is pointed
#   at a recorder) and closes by itself;
#   Pikora.exe opens on a small catalogue, takes a toggle and OK from
#   xdotool, and writes comic_in.htm and Pikora.ini;
#   Renovo.exe, through the loopback proxy, installs a data release published
#   by scripts/publish_data.sh with a throw-away key (its tests' build, which
#   takes the key from the environment) and refuses it as built (another key).
#
# Usage: scripts/smoke-windows.sh <build dir> <wine loader>
#   e.g. scripts/smoke-windows.sh build/windows /usr/lib/wine/wine
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
loader=$2
funnex=$build/reader/Funnex.exe
pikora=$build/selector/Pikora.exe

export WINEPREFIX=$build/smoke-wineprefix WINEDEBUG=-all
wine() { "$repo/cmake/run-under-wine.sh" "$loader" "$@"; }
scratch=$(mktemp -d -t comics-smoke.XXXXXX)
xvfb_pid=
cleanup() {
  wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "smoke-windows: FAILED: $*" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
  display=:$((100 + RANDOM % 400))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  export DISPLAY=$display
  for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
fi

# The shell's "open" for pages records what it was asked instead of starting
# a browser.
opened=$scratch/opened.txt
wine reg add 'HKCR\htmlfile\shell\open\command' /ve \
  /d "C:\\windows\\system32\\cmd.exe /c echo %1>>Z:${opened//\//\\}" /f >/dev/null
wineserver -w

echo "== Funnex.exe"
mkdir "$scratch/funnex"
cd "$scratch/funnex"
crlf() { sed 's/$/\r/'; }
crlf > comics.ini <<'END'
DATEYMD|0|%Y%m%d
URL|
STRIPID|strips.example.com|/today.html|src="https://strips.loopback/
END
crlf > comic_in.htm <<'END'
<html><head><title>Comics</title></head><body>
<h3>A strip</h3><img src="https://strips.loopback/STRIPID.gif" alt="DATEYMD"><p>
</body></html>
END
start=$(date +%s)
python3 "$repo/web/tests/loopback_server.py" -- sh -c '
  http_proxy=http://127.0.0.1:$COMICS_LOOPBACK_PORT timeout 90 "$0" "$1" "$2"
  echo $? > status' "$repo/cmake/run-under-wine.sh" "$loader" "$funnex"
wineserver -w
[ "$(cat status)" = 0 ] || fail "Funnex.exe ended with status $(cat status)"
grep -Eq 'strips.loopback/loopback0001.gif" alt="[0-9]{8}"' comic_out.htm ||
  fail "comic_out.htm lacks the identifier fetched through the loopback proxy or the date"
grep -q 'comic_out.htm' "$opened" || fail "the shell was not asked to open comic_out.htm"
echo "wrote comic_out.htm, asked to open it, closed by itself in $(($(date +%s) - start)) s"

echo "== Pikora.exe"
mkdir "$scratch/pikora"
cd "$scratch/pikora"
crlf > Pikora.ini <<'END'
Alpha|<h3>Alpha</h3><p>|Y
Beta|<h3>Beta</h3><p>|N
Kevin & Kell|<h3>Kevin & Kell</h3><p>|N
END
wine "$pikora" &
pikora_pid=$!
window=$(timeout 60 xdotool search --sync --name '^Pikora$' | head -1) || fail "no Pikora window"
sleep 3  # the dialog fills its buttons after the window appears
# Focus starts on OK; four tabs (Cancel, the first toggle, then past the
# disabled Previous and Next to the second and third) reach the third strip.
# Space presses it, Enter is OK.
xdotool key --window "$window" Tab Tab Tab Tab space Return 2>/dev/null
for _ in $(seq 300); do kill -0 "$pikora_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pikora_pid" 2>/dev/null && fail "Pikora.exe did not end after OK"
wait "$pikora_pid" || fail "Pikora.exe ended with status $?"
wineserver -w
[ -f comic_in.htm ] || fail "Pikora.exe wrote no comic_in.htm"
grep -q "<h3>Alpha</h3>" comic_in.htm || fail "comic_in.htm lacks the selected strip"
grep -q "<h3>Kevin & Kell</h3>" comic_in.htm || fail "comic_in.htm lacks the strip pressed"
grep -q "<h3>Beta</h3>" comic_in.htm && fail "comic_in.htm lists an unselected strip"
grep -q '^Kevin & Kell|.*|Y' Pikora.ini || fail "Pikora.ini does not keep the strip pressed"
echo "took a toggle and OK, wrote comic_in.htm and Pikora.ini"

echo "== Renovo.exe"
# A data release published with a throw-away key. RenovoForTests.exe takes
# that key's public half from the environment; Renovo.exe, built with the
# project's key, must refuse the release.
renovo=$build/renovo/Renovo.exe
renovo_for_tests=$build/renovo/RenovoForTests.exe
mkdir "$scratch/renovo-key" "$scratch/release"
openssl genpkey -algorithm ED25519 -out "$scratch/renovo-key/key.pem" 2>/dev/null
public_key=$("$repo/scripts/make_update_key.sh" "$scratch/renovo-key/key.pem")
printf 'DAY|0|%%Y-%%m\r\nURL|\r\n' > "$scratch/release/comics.ini"
printf 'Alpha|<p>alpha</p>|Y\r\n' > "$scratch/release/update.txt"
printf 'the guide of release 2\r\n' > "$scratch/release/ReadMe.txt"
printf 'program1.\r\ndata1.\r\nupdater1.\r\n' > "$scratch/release/version.txt"
COMICS_UPDATE_KEY_FILE=$scratch/renovo-key/key.pem \
  "$repo/scripts/publish_data.sh" "$scratch/release" 2 "$scratch/server" >/dev/null

# Release 1 in a fresh directory.
old_release() {
  mkdir "$1"
  printf 'DAY|0|%%Y\r\nURL|\r\n' > "$1/comics.ini"
  printf 'the guide of release 1\r\n' > "$1/ReadMe.txt"
  printf 'program1.\r\ndata1.\r\nupdater1.\r\n' > "$1/version.txt"
  printf 'data 1\r\ncomics.ini %s\r\n' "$(sha256sum < "$1/comics.ini" | cut -d' ' -f1)" \
    > "$1/renovo.txt"
}

# Runs the program $1 in the current directory through the loopback server
# as its proxy; presses Return (Close) until it has ended. Its status goes
# to the file "status".
run_renovo() {
  rm -f status
  python3 "$repo/web/tests/loopback_server.py" --root "$scratch/server" -- sh -c '
    http_proxy=http://127.0.0.1:$COMICS_LOOPBACK_PORT RENOVO_TEST_PUBLIC_KEY=$1 \
      timeout 90 "$2" "$3" "$4"
    echo $? > status' sh "$public_key" "$repo/cmake/run-under-wine.sh" "$loader" "$1" &
  local runner=$!
  window=$(timeout 60 xdotool search --sync --name '^Renovo$' | head -1) || fail "no Renovo window"
  for _ in $(seq 120); do
    [ -f status ] && break
    xdotool key --window "$window" Return 2>/dev/null || true
    sleep 0.5
  done
  wait "$runner" || true
  wineserver -w
  [ -f status ] || fail "$1 did not end after Close"
}

old_release "$scratch/renovo-good"
cd "$scratch/renovo-good"
run_renovo "$renovo_for_tests"
[ "$(cat status)" = 0 ] || fail "RenovoForTests.exe ended with status $(cat status)"
cmp -s comics.ini "$scratch/release/comics.ini" || fail "comics.ini was not replaced"
cmp -s update.txt "$scratch/release/update.txt" || fail "update.txt was not put in place"
grep -q '^data2\.' version.txt || fail "version.txt does not record data release 2"
grep -q '^data 2' renovo.txt || fail "renovo.txt does not record data release 2"
echo "installed a signed release: comics.ini, update.txt, ReadMe.txt, version.txt, renovo.txt"

old_release "$scratch/renovo-refused"
cd "$scratch/renovo-refused"
run_renovo "$renovo"
[ "$(cat status)" = 1 ] || fail "Renovo.exe took a release signed with another key ($(cat status))"
rm status
grep -q '^DAY|0|%Y' comics.ini && [ ! -e update.txt ] && [ "$(ls | wc -l)" = 4 ] ||
  fail "a refused release changed the directory: $(ls)"
echo "refused a release signed with another key, and changed nothing"
