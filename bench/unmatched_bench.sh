#!/usr/bin/env bash
# qorvelle-check on files of entries that match no known item (typos of real class names, each needing suggestions),
# and on 10 million paths from standard input (its peak memory). Medians of REPEAT runs, in seconds. SCALE divides
# every size (scripts/test's smoke run gives 1000).
# bench/unmatched_bench.sh CHECK [REPEAT] [SCALE]
set -euo pipefail
# shellcheck source=bench/ran.sh
. "$(dirname "$0")/ran.sh"
check="$1" repeat="${2:-3}" scale="${3:-1}"
catalogue="$(dirname "$0")/../data/items/asa-items.txt"
example="$(dirname "$0")/../examples/server/ArkApi/Plugins/Qorvelle/config.json"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sizes=($((10000 / scale)) $((1000000 / scale)))
paths=$((10000000 / scale))
for n in "${sizes[@]}"; do
  python3 - "$catalogue" "$n" >"$work/unmatched$n.json" <<'PY'
import json, random, sys
random.seed(1)
names = [line.strip().rsplit('.', 1)[1][:-2] for line in open(sys.argv[1])]
def typo(name):
    letters = list(name[random.randrange(0, len(name) // 3 + 1):])
    for _ in range(random.randint(2, 4)):
        letters[random.randrange(len(letters))] = random.choice('qxzjkvw')
    return ''.join(letters)
json.dump({"Blacklist": [typo(random.choice(names)) for _ in range(int(sys.argv[2]))]}, sys.stdout)
PY
done
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run() {
  for _ in $(seq "$repeat"); do
    start=$(date +%s%N)
    ran "$check" --max-findings 10 --config "$1" >/dev/null
    echo $(( $(date +%s%N) - start )) | awk '{printf "%.2f\n", $1 / 1e9}'
  done | median
}
for n in "${sizes[@]}"; do
  seconds="$(run "$work/unmatched$n.json")"
  echo "$(printf "%'d" "$n") unmatched entries: $seconds s (median of $repeat)"
done
path="/Game/PrimalEarth/CoreBlueprints/Resources/PrimalItemResource_Element.PrimalItemResource_Element_C"
set +o pipefail  # yes(1) ends on a broken pipe
for format in text json; do
  flag=$([ "$format" = json ] && echo --json || true)
  # A file of a few entries, as a server has: the cost is the stream's, not the lists'.
  yes "$path" | head -"$paths" | ran /usr/bin/time -o "$work/peak" -f %M "$check" --no-items $flag --config "$example" - \
    >/dev/null
  peak="$(tail -1 "$work/peak")"
  echo "$(printf "%'d" "$paths") paths on standard input, $format: peak $((peak / 1024)) MB"
done
