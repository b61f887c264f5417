#!/usr/bin/env bash
# qorvelle-check --report over the bundled catalogue against a file of N entries, and --diff of two such files, beside
# a plain run of the same file without the catalogue (the load and the findings alone). Medians of REPEAT runs.
# bench/report_bench.sh CHECK [N] [REPEAT] [BASE]: with BASE (another build of qorvelle-check, such as the last
# release's), each run of CHECK is followed by one of BASE on the same file, and the ratio of the medians is shown.
set -euo pipefail
# shellcheck source=bench/ran.sh
. "$(dirname "$0")/ran.sh"
check="$1" n="${2:-1000}" repeat="${3:-5}" base="${4:-}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Entries as administrators write them: class-name fragments and folders of the catalogue, and names it lacks.
catalogue="$(dirname "$check")/items/asa-items.txt"
for file in old new; do
  awk -v n="$n" -v seed="$file" 'BEGIN { srand(seed == "old" ? 1 : 2) }
    { split($0, parts, "."); k = split(parts[1], segments, "/"); name[NR] = segments[k]; folder[NR] = segments[2] }
    END {
      printf "{\"Blacklist\": ["
      for (i = 0; i < n; i++) {
        r = int(rand() * NR) + 1
        entry = (i % 10 == 0) ? "/" folder[r] "/" : (i % 10 == 1) ? "NoSuchModItem_" i : substr(name[r], 1, 10 + int(rand() * 20))
        printf "%s\"%s\"", (i ? "," : ""), entry
      }
      printf "]}"
    }' "$catalogue" >"$work/$file.json"
done
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds() {  # PROGRAM ARGS...: one run's wall time
  local start
  start=$(date +%s%N)
  ran "$@" >/dev/null 2>&1
  echo $(( $(date +%s%N) - start )) | awk '{printf "%.3f\n", $1 / 1e9}'
}
time_of() {  # ARGS...: the median of CHECK's runs, and BASE's beside it, interleaved
  local ours=() theirs=()
  for _ in $(seq "$repeat"); do
    ours+=("$(seconds "$check" "$@")")
    [ -z "$base" ] || theirs+=("$(seconds "$base" "$@")")
  done
  local a b
  a=$(printf '%s\n' "${ours[@]}" | median)
  if [ -z "$base" ]; then
    echo "$a"
  else
    b=$(printf '%s\n' "${theirs[@]}" | median)
    echo "$a (base $b, ratio $(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}'))"
  fi
}
echo "entries: $n; known items: $(grep -c . "$catalogue"); medians of $repeat runs, seconds"
# Each figure taken apart from its echo, so that a run that crashed ends the script.
report="$(time_of --config "$work/old.json" --report)"
diff="$(time_of --diff "$work/old.json" "$work/new.json")"
load="$(time_of --config "$work/old.json" --no-items)"
echo "--report:          $report"
echo "--diff:            $diff"
echo "--no-items (load): $load"
