#!/usr/bin/env bash
# The hardening jobs of CI, after the plain test suite: the whole suite under
# AddressSanitizer and UndefinedBehaviorSanitizer (leaks checked), the
# threaded tests under ThreadSanitizer, and every fuzz target for a short
# time. Each build has its own directory under build/.
#
# Usage: scripts/ci-hardening.sh [fuzz seconds per target, default 30]
set -euo pipefail
cd "$(dirname "$0")/.."
fuzz_seconds=${1:-30}
jobs=$(nproc)

scripts/install-deps.sh

step() { echo "== $* ($(date -u +%T))"; }

step "asan: build"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
step "asan: whole suite"
ctest --preset asan -j "$jobs"

step "tsan: build of the threaded tests"
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs"
step "tsan: threaded tests"
ctest --preset tsan -j "$jobs"

step "fuzz: ${fuzz_seconds} s per target"
scripts/fuzz.sh "$fuzz_seconds"
step "hardening done"
