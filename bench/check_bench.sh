#!/usr/bin/env bash
# qorvelle-check on large files: N Whitelist + N Blacklist entries (the containment findings' worst case) against the
# same 2N entries all in the Blacklist (the load and the other findings alone). Medians of REPEAT runs, in seconds.
# bench/check_bench.sh CHECK [N] [REPEAT]
set -euo pipefail
# shellcheck source=bench/ran.sh
. "$(dirname "$0")/ran.sh"
check="$1" n="${2:-100000}" repeat="${3:-5}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
awk -v n="$n" 'BEGIN {
  printf "{\"Whitelist\": ["; for (i = 0; i < n; i++) printf "%s\"/Game/Mods/OtherMod/Items/PrimalItem_White%d.White%d_C\"", (i ? "," : ""), i, i
  printf "], \"Blacklist\": ["; for (i = 0; i < n; i++) printf "%s\"/Game/Mods/SomeMod/Items/PrimalItem_Black%d.Black%d_C\"", (i ? "," : ""), i, i
  printf "]}" }' >"$work/both.json"
awk -v n="$n" 'BEGIN {
  printf "{\"Blacklist\": ["; for (i = 0; i < n; i++) printf "%s\"/Game/Mods/OtherMod/Items/PrimalItem_White%d.White%d_C\"", (i ? "," : ""), i, i
  for (i = 0; i < n; i++) printf ",\"/Game/Mods/SomeMod/Items/PrimalItem_Black%d.Black%d_C\"", i, i
  printf "]}" }' >"$work/blacklist.json"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run() {
  for _ in $(seq "$repeat"); do
    start=$(date +%s%N)
    ran "$check" --config "$1" >/dev/null
    echo $(( $(date +%s%N) - start )) | awk '{printf "%.3f\n", $1 / 1e9}'
  done | median
}
both=$(run "$work/both.json")
alone=$(run "$work/blacklist.json")
echo "entries: $n + $n; size $(du -h "$work/both.json" | cut -f1); medians of $repeat runs"
echo "whitelist + blacklist (containment checked): ${both} s"
echo "all in the blacklist (load and findings only): ${alone} s"
