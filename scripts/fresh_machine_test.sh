#!/usr/bin/env bash
# The project on a machine that has nothing yet: builds a minimal Debian 12
# root with mmdebstrap (from Debian's packages, through this machine's own apt
# sources), and in it, as root:
#
# 1. installs the Debian package built here (scripts/make_deb.sh) with
#    `apt-get install ./comics_….deb`, runs `funnex --help`, `renovo --help`
#    and Funnex without a display and without network on a copy of the
#    installed data (the strips fail; the page is written, exit 0), and checks
#    that every installed program finds its libraries: this proves the
#    package's Depends. Then it purges the package and what it pulled in, and
#    checks that the root holds exactly the packages it had before;
# 2. runs the README's first command, scripts/quickstart.sh, in a clean clone
#    of this checkout's HEAD (committed files only, as a new user gets them),
#    and checks that it exits with 0 and prints the paths of the day's page
#    and of the archive's page of the day, and that both pages exist.
#
# The package goes first so that it meets a root with nothing but the minimal
# system; the quickstart's build tools would hide a missing Depends.
#
# Packages already in this machine's apt cache are linked into the root, not
# downloaded again. The root lives in a temporary directory that mmdebstrap
# removes, mounts and all, when it is done or fails; this script's own
# scratch directory goes too. Needs root (or sudo) and mmdebstrap.
#
# Usage: scripts/fresh_machine_test.sh [build-dir]
# build-dir is the configured tree the package is built from (build/default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${1:-build/default}

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E "$0" "$@"
fi
if ! command -v mmdebstrap >/dev/null; then
  echo "fresh_machine_test: mmdebstrap is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi

scratch=$(mktemp -d -t comics-fresh.XXXXXX)
trap 'rm -rf --one-file-system "$scratch"' EXIT

started=$SECONDS
elapsed() { echo "$(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"; }

echo "fresh_machine_test: building the package"
deb=$(scripts/make_deb.sh "$build" 2>"$scratch/make_deb.log" | tail -n 1) || {
  cat "$scratch/make_deb.log" >&2
  echo "fresh_machine_test: FAIL: scripts/make_deb.sh" >&2
  exit 1
}
cp "$deb" "$scratch/"
deb_name=$(basename "$deb")

# The checkout's HEAD, as a clone has it: no build trees, no uncommitted work.
git clone --quiet --no-hardlinks "$root" "$scratch/comics"

# The apt sources this machine uses, those that are switched on.
sources=()
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
  [ -s "$file" ] && grep -qE '^[[:space:]]*(deb |Types:)' "$file" && sources+=("$file")
done
if [ ${#sources[@]} -eq 0 ]; then
  echo "fresh_machine_test: this machine has no apt sources in /etc/apt" >&2
  exit 1
fi

# What runs inside the root, step by step; its lines are the test's report.
cat >"$scratch/inside.sh" <<'INSIDE'
#!/bin/sh
set -eu
step=$1
fail() {
  echo "fresh_machine_test: FAIL: $*" >&2
  exit 1
}
export DEBIAN_FRONTEND=noninteractive
case $step in
package)
  cd /tmp/fresh
  dpkg-query -W -f '${Package}\n' | sort >packages.before
  apt-get update -qq >apt.log 2>&1 || { cat apt.log >&2; fail "apt-get update"; }
  apt-get install -y -qq "./$DEB_NAME" >apt.log 2>&1 ||
    { cat apt.log >&2; fail "apt-get install ./$DEB_NAME"; }
  echo "  apt-get install ./$DEB_NAME: $(($(dpkg-query -W -f '${Package}\n' | wc -l) - $(wc -l <packages.before))) packages"
  for program in funnex pikora renovo; do
    missing=$(ldd "/usr/bin/$program" | grep 'not found' || true)
    [ -z "$missing" ] || fail "/usr/bin/$program lacks libraries: $missing"
  done
  funnex --help >help.txt 2>&1 || fail "funnex --help: $(cat help.txt)"
  grep -q -- --archive help.txt || fail "funnex --help does not name --archive: $(cat help.txt)"
  renovo --help >help.txt 2>&1 || fail "renovo --help: $(cat help.txt)"
  grep -qi renovo help.txt || fail "renovo --help: $(cat help.txt)"
  echo "  funnex --help and renovo --help: exit 0"
  # Offline: a network namespace with no way out, so every strip fails at once.
  cp -r /usr/share/comics/data comics
  status=0
  (cd comics && unshare --net env -u DISPLAY -u WAYLAND_DISPLAY funnex) >funnex.out 2>funnex.err ||
    status=$?
  [ "$status" -eq 0 ] || fail "funnex on the installed data exited with $status: $(cat funnex.out funnex.err)"
  grep -q 'comic_out.htm' funnex.out || fail "funnex did not print the page's path: $(cat funnex.out)"
  grep -q '<img' comics/comic_out.htm || fail "comic_out.htm shows no strip"
  echo "  funnex, offline, on the installed data: exit 0, comic_out.htm written, $(wc -l <funnex.err) lines of messages"
  apt-get purge -y -qq --autoremove comics >apt.log 2>&1 || { cat apt.log >&2; fail "apt-get purge comics"; }
  dpkg-query -W -f '${Package}\n' | sort >packages.after
  if ! cmp -s packages.before packages.after; then
    fail "after the purge, the root's packages differ: $(diff packages.before packages.after | grep '^[<>]' | tr '\n' ' ')"
  fi
  ;;
quickstart)
  cd /root/comics
  # Its lines as they come, indented; its exit status through a file, as a
  # pipe keeps only the last command's.
  { scripts/quickstart.sh 2>&1; echo $? >/tmp/fresh/quickstart.status; } |
    tee /tmp/fresh/quickstart.out | sed 's/^/  | /'
  status=$(cat /tmp/fresh/quickstart.status)
  [ "$status" -eq 0 ] || fail "scripts/quickstart.sh exited with $status"
  page=$(sed -n "s/^The day's page is //p" /tmp/fresh/quickstart.out)
  archived=$(sed -n "s/^The archive's page of the day is //p" /tmp/fresh/quickstart.out)
  [ -n "$page" ] || fail "the quickstart did not print \"The day's page is …\""
  [ -n "$archived" ] || fail "the quickstart did not print \"The archive's page of the day is …\""
  [ -s "$page" ] || fail "the day's page $page is not there"
  [ -s "$archived" ] || fail "the archive's page $archived is not there"
  ;;
esac
INSIDE
chmod +x "$scratch/inside.sh"

# Runs one step of inside.sh in the root, with a new user's plain environment.
new_user_path=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
run_inside='chroot "$1" env -i HOME=/root LANG=C.UTF-8 TERM=dumb DEB_NAME='"$deb_name PATH=$new_user_path"' /tmp/fresh/inside.sh'

echo "fresh_machine_test: a minimal Debian 12 root (mmdebstrap --variant=minbase)"
# mmdebstrap's own notes ("I: ...") go to the log only; its warnings and
# errors and the steps' lines are shown.
set +e
{
  mmdebstrap --mode=root --variant=minbase --skip=essential/unlink \
    --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
    --setup-hook='cp -l /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true' \
    --customize-hook='mkdir -p "$1/tmp/fresh" && cp '"'$scratch/inside.sh' '$scratch/$deb_name'"' "$1/tmp/fresh/"' \
    --customize-hook='cp -l /var/cache/apt/archives/*.deb "$1/var/cache/apt/archives/" 2>/dev/null || true' \
    --customize-hook='echo "fresh_machine_test: the package, on the bare root"' \
    --customize-hook="$run_inside package" \
    --customize-hook='cp -a '"'$scratch/comics'"' "$1/root/comics"' \
    --customize-hook='echo "fresh_machine_test: scripts/quickstart.sh in a clean clone"' \
    --customize-hook="$run_inside quickstart" \
    bookworm /dev/null "${sources[@]}" 2>&1 >&3 3>&- |
    tee "$scratch/mmdebstrap.log" | grep -v '^I: ' >&2
  status=${PIPESTATUS[0]}
} 3>&1
set -e

if [ "$status" -ne 0 ]; then
  echo "fresh_machine_test: FAIL (after $(elapsed))" >&2
  exit 1
fi
echo "fresh_machine_test: a fresh Debian 12 runs the quickstart and the package ($(elapsed))"
