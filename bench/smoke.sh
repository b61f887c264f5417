#!/usr/bin/env bash
# Every benchmark once, briefly, on the builds scripts/test has made (bench, default and web): one that no longer
# builds or runs fails the run. No figure is judged here; figures come from scripts/bench and bench/compare.py.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=build/bench/bin
check=build/default/bin/qorvelle-check
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
step() {
  echo "bench smoke: $*"
  "$@" >"$log" 2>&1 || { cat "$log" >&2; echo "bench smoke: failed: $*" >&2; exit 1; }
}

step "$bin/qorvelle_bench" --benchmark_min_time=0.0001
step "$bin/qorvelle_nearest_bench" --benchmark_min_time=0.0001
step "$bin/qorvelle_reload_bench" 10
step bench/log_bench.sh "$check" 1 1
step bench/log_bench.sh "$check" 1 1 50
step bench/report_bench.sh "$check" 10 1
step bench/check_bench.sh "$check" 10 1
step bench/unmatched_bench.sh "$check" 1 1000
step node bench/page_bench.mjs build/web/bin/qorvelle-check.html "$check" 1
step node bench/page_log_bench.mjs build/web/bin/qorvelle-check.html "$check" 2 1 0
echo "bench smoke: every benchmark ran"
