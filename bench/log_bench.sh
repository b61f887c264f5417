#!/usr/bin/env bash
# qorvelle-check --log on a large generated host log (the plugin's item lines over the catalogue's paths, other
# plugins' and the host's lines between them), beside the plainest pass over the same file, grep -c '\[Qorvelle\]',
# in the same run: medians of REPEAT runs in seconds, and --log's peak memory. With FILES, the same bytes as a folder
# of FILES logs, each a start of its own (a folder of many small logs), beside cat | grep -c over them.
# bench/log_bench.sh CHECK [MEGABYTES] [REPEAT] [FILES]
set -euo pipefail
# shellcheck source=bench/ran.sh
. "$(dirname "$0")/ran.sh"
check="$1" megabytes="${2:-1024}" repeat="${3:-3}" files="${4:-1}"
catalogue="$(dirname "$0")/../data/items/asa-items.txt"
config="$(dirname "$0")/../docs/examples/leave-some/ArkApi/Plugins/Qorvelle/config.json"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$(dirname "$0")/make_log.py" "$catalogue" "$megabytes" >"$work/ArkApi_1_2026-12-19_08-00.log"
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
timed() {
  for _ in $(seq "$repeat"); do
    start=$(date +%s%N)
    ran "$@" >"$work/out" 2>&1  # a file: GNU grep stops at the first match when it writes to /dev/null
    echo $(( $(date +%s%N) - start )) | awk '{printf "%.3f\n", $1 / 1e9}'
  done | median
}
size=$(du -m "$work/ArkApi_1_2026-12-19_08-00.log" | cut -f1)
if [ "$files" -gt 1 ]; then
  python3 - "$work" "$files" <<'PY'
import os, sys
work, files = sys.argv[1], int(sys.argv[2])
whole = os.path.join(work, "ArkApi_1_2026-12-19_08-00.log")
lines = open(whole, "rb").read().split(b"\r\n")[2:-1]
head = (b"12/19/26 08:00 [Qorvelle][info] Qorvelle config file loaded.\r\n"
        b"12/19/26 08:00 [AsaApi][info] Loaded plugin Qorvelle V1 (No description)\r\n")
each = max(1, len(lines) // files)
for n in range(files):
    with open(os.path.join(work, "ArkApi_%d_2026-12-19_08-00.log" % (n + 2)), "wb") as f:
        f.write(head + b"\r\n".join(lines[n * each:(n + 1) * each]) + b"\r\n")
os.remove(whole)
PY
  grep_s=$(timed sh -c "cat '$work'/*.log | grep -c '\[Qorvelle\]'")
else
  grep_s=$(timed grep -c '\[Qorvelle\]' "$work/ArkApi_1_2026-12-19_08-00.log")
fi
log_s=$(timed "$check" --log "$work" --config "$config")
ran /usr/bin/time -o "$work/time" -v "$check" --log "$work" --config "$config" >/dev/null
peak=$(awk '/Maximum resident/ {print int($6 / 1024)}' "$work/time")
echo "log ${size} MB in ${files} file(s): grep -c ${grep_s} s, --log ${log_s} s ($(awk "BEGIN {if ($grep_s > 0) printf \"%.1f\", $log_s / $grep_s; else print \"-\"}")x), --log peak ${peak} MB"
