#!/usr/bin/env bash
# The Debian package, end to end: builds it from build/default, checks its
# control fields and file list, runs Debian's own check (lintian: no error,
# and no warning that the package does not override with a reason), installs
# it with apt-get, reads an installed manual page, runs the installed
# Funnex without a display on the offline demo and checks its page in
# headless Chromium, starts the installed launcher once, and removes the
# package again, whatever happened in between. Needs root (or sudo).
#
# Usage: scripts/test_deb.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/default}
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

fail() {
  echo "test_deb: FAIL: $*" >&2
  exit 1
}

installed() {
  dpkg-query -W -f='${Status}' comics 2>/dev/null | grep -q "install ok installed"
}

scratch=$(mktemp -d -t comics-deb.XXXXXX)
installed_here=no
cleanup() {
  if [ "$installed_here" = yes ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get remove -y -qq --purge \
      -o DPkg::Lock::Timeout=300 comics >/dev/null || echo "test_deb: could not remove comics" >&2
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

deb=$(scripts/make_deb.sh "$build" | tail -n 1)
build_dir=$(realpath "$build")
echo "Package: $deb"

# Control fields; Depends comes from dpkg-shlibdeps.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = comics ] || fail "Package is $(field Package)"
[ "$(field Architecture)" = "$(dpkg --print-architecture)" ] || fail "Architecture"
[ "$(field Section)" = web ] || fail "Section is '$(field Section)'"
[[ "$(field Maintainer)" == *@* ]] || fail "Maintainer is '$(field Maintainer)'"
[ -n "$(field Version)" ] || fail "no Version"
[ "$(field Description | wc -l)" -gt 1 ] || fail "no long Description"
description=$(field Description)
for program in Funnex Pikora Renovo; do
  [[ "$description" == *"$program"* ]] || fail "the Description does not name $program"
done
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6widgets6 libcurl4 libssl3; do
  [[ "$depends" == *"$library "* || "$depends" == *"$library," || "$depends" == *"$library" ]] ||
    fail "Depends lacks $library: $depends"
done

# File list: everything under /usr, the files a desktop install needs, and
# neither test programs nor key files.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' > "$scratch/files"
for path in /usr/bin/funnex /usr/bin/pikora /usr/bin/renovo /usr/bin/comics-launch \
  /usr/share/applications/funnex.desktop /usr/share/applications/pikora.desktop \
  /usr/share/icons/hicolor/48x48/apps/funnex.png /usr/share/icons/hicolor/48x48/apps/pikora.png \
  /usr/share/comics/data/comics.ini /usr/share/comics/data/ReadMe.txt \
  /usr/share/doc/comics/copyright /usr/share/doc/comics/changelog.gz \
  /usr/share/man/man1/funnex.1.gz /usr/share/man/man1/pikora.1.gz \
  /usr/share/man/man1/renovo.1.gz /usr/share/man/man1/comics-launch.1.gz; do
  grep -qx "$path" "$scratch/files" || fail "the package lacks $path"
done
if grep -v '^/usr' "$scratch/files" | grep -vx '/'; then fail "files outside /usr"; fi
if grep -Ei '_tests$|\.(pem|key)$' "$scratch/files"; then fail "test programs or key files"; fi

# The release key is the one this build was configured with; no private key.
mkdir "$scratch/contents"
dpkg-deb -x "$deb" "$scratch/contents"
key=$(sed -n 's/^FUNNEX_UPDATE_PUBLIC_KEY:STRING=//p' "$build/CMakeCache.txt")
for program in funnex renovo; do
  grep -q "$key" "$scratch/contents/usr/bin/$program" || fail "$program lacks the release key $key"
done
if grep -rlE "PRIVATE KEY|OPENSSH" "$scratch/contents"; then fail "a private key"; fi

# The changelog's newest entry is this version's.
top=$(zcat "$scratch/contents/usr/share/doc/comics/changelog.gz" | head -n 1)
[[ "$top" == "comics ($(field Version)) "* ]] || fail "the changelog starts with '$top'"

# Debian's check. Every tag the package overrides says why in
# packaging/lintian-overrides; anything else at warning or error fails.
lintian --fail-on error,warning --tag-display-limit 0 "$deb" > "$scratch/lintian" 2>&1 ||
  fail "lintian: $(cat "$scratch/lintian")"

# Installed, Funnex runs headless in a comics directory.
if installed; then fail "a comics package is already installed; not touching it"; fi
installed_here=yes
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq \
  -o DPkg::Lock::Timeout=300 "$deb" >/dev/null
installed || fail "apt-get did not install the package"
# The manual pages are where man looks (unless dpkg was told to drop them).
if grep -rqs '^path-exclude=/usr/share/man' /etc/dpkg/dpkg.cfg.d; then
  fail "dpkg here drops manual pages (/etc/dpkg/dpkg.cfg.d); man funnex can't be checked"
fi
for program in funnex pikora renovo comics-launch; do
  man -P cat "$program" 2>/dev/null | grep -q "^NAME" || fail "man $program shows no page"
done
man -P cat funnex 2>/dev/null | grep -q -- "--archive" || fail "man funnex lacks --archive"
# The installed Funnex on the offline demo, its page checked in Chromium.
DEMO_SERVER="$build_dir/demo/demo_server" scripts/run_demo.sh --archive --keep 30 \
  "$scratch/demo" /usr/bin/funnex > "$scratch/out" 2>&1 ||
  fail "the installed funnex failed on the demo: $(cat "$scratch/out")"
ls "$scratch"/demo/archive/????-??-??.htm >/dev/null 2>&1 ||
  fail "the installed funnex filed no day in the demo's archive: $(cat "$scratch/out")"
tests/browser/check_page.py "$scratch/demo/comic_out.htm" "$build_dir/package/demo_page.png" ||
  fail "the installed funnex's demo page"

# The menu's way in: the first start makes the comics directory from the
# shipped data. Its web rules go to a closed loopback port and fail at once.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
home="$scratch/home"
mkdir "$home"
(cd "$home" && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_DATA_HOME HOME="$home" TZ=UTC \
  http_proxy="http://127.0.0.1:$port" no_proxy= \
  faketime "2026-12-15 12:00:00" /usr/bin/comics-launch funnex) > "$scratch/out" ||
  fail "comics-launch funnex failed: $(cat "$scratch/out")"
for name in Pikora.ini comic_in.htm comics.ini ReadMe.txt comic_out.htm; do
  [ -f "$home/.local/share/comics/$name" ] || fail "the comics directory lacks $name"
done
# Funnex finds the packaged updater as Renovo in the comics directory.
[ "$(readlink "$home/.local/share/comics/Renovo")" = /usr/bin/renovo ] ||
  fail "the comics directory's Renovo is no link to /usr/bin/renovo"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" /usr/bin/comics-launch renovo --help |
  grep -q "renovo" || fail "comics-launch renovo --help"

cd "$root"
cleanup
installed_here=no
if installed || [ -e /usr/bin/funnex ]; then fail "the package is still installed"; fi
echo "test_deb: the package builds, installs, runs and goes again"
