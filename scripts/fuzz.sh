#!/usr/bin/env bash
# Builds the fuzz targets (preset fuzz: clang 14, libFuzzer, ASan and UBSan)
# and runs each for the given number of seconds, two at a time, starting
# from its seeds in fuzz/corpus/<input>/. New inputs that reach new code
# go to build/fuzz/corpus/<input>/, so the seeds in the tree stay as they
# are. Exits non-zero when any target finds a crash or a broken invariant;
# the input that did it is left in build/fuzz/findings/.
#
# Usage: scripts/fuzz.sh [seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
jobs=${FUZZ_JOBS:-2}

scripts/install-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# Absolute paths: some targets change to a scratch directory of their own.
out=$PWD/build/fuzz
seeds=$PWD/fuzz/corpus
mkdir -p "$out/findings" "$out/logs"
run_one() {
  local name=$1 seconds=$2 out=$3 seeds=$4
  mkdir -p "$out/corpus/$name"
  if "$out/fuzz/${name}_fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$out/findings/${name}-" \
      "$out/corpus/$name" "$seeds/$name" >"$out/logs/$name.log" 2>&1; then
    echo "$name: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$out/logs/$name.log" | grep -o '[0-9]*$') runs, no crash"
  else
    echo "$name: FAILED, see $out/logs/$name.log"
    tail -n 30 "$out/logs/$name.log"
    return 1
  fi
}
export -f run_one

targets=$(sed -n '/^set(COMICS_FUZZERS/,/)/p' fuzz/CMakeLists.txt | grep -v 'set(' | tr -d ' )')
status=0
printf '%s\n' $targets | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$out" "$seeds" || status=1
exit $status
