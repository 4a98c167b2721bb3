#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with. Only what is
# missing is installed, so running it again costs a second.
#
# Usage: scripts/install-deps.sh [--run-only]
# --run-only installs only what building and running the programs and the
# demo server needs (scripts/quickstart.sh), not the test tools.
set -euo pipefail

run_only_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  # the page reader (funnex --suggest, recovery, Pikora's "Add a strip")
  libxml2-dev nlohmann-json3-dev
)

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libxml2-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  faketime tzdata
  # Installing and packaging: the menu entry check, dpkg-shlibdeps, Debian's
  # package check and the manual pages it checks, a virtual display for a
  # menu start, and headless Chromium for the page test.
  desktop-file-utils dpkg-dev file lintian man-db xvfb xauth
  python3 python3-selenium chromium chromium-driver
  openssl
  # a minimal Debian root for the fresh-machine check
  mmdebstrap
  # the sanitizer builds and the fuzz targets
  clang-14 libclang-rt-14-dev
)

case "${1:-}" in
  "") ;;
  --run-only) packages=("${run_only_packages[@]}") ;;
  *)
    echo "Usage: $0 [--run-only]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# One line here; apt's own output goes to the log, which a failure shows.
log_dir="$(cd "$(dirname "$0")/.." && pwd)/build"
mkdir -p "$log_dir"
log="$log_dir/install-deps.log"
echo "Installing ${#missing[@]} packages: ${missing[*]} (apt's output: $log)"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
  # Ask for the password now, on the terminal, not inside the log.
  sudo -v
fi
if ! { "${sudo_cmd[@]}" apt-get update &&
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; } \
  >"$log" 2>&1 </dev/null; then
  echo "Installing the packages failed; apt's output ($log):" >&2
  cat "$log" >&2
  exit 1
fi
