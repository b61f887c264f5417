#!/usr/bin/env bash
# qorvelle-check and qorvelle-host given bad input and a bad environment, one row a case: the exit status, a message
# that names the problem, and nothing created, changed or removed outside the tools' own scratch space.
# bad_input.sh CHECK HOST PLUGIN WORK_DIR
set -uo pipefail
abs() { case "$1" in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }
check="$(abs "$1")" host="$(abs "$2")" plugin="$(abs "$3")" work="$(abs "$4")"
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work" || exit 1

# The sandbox every row runs in, and a temp folder of its own so leftovers show.
sandbox="$work/sandbox" tmp="$work/tmp"
good='{"Blacklist": ["Element"]}'
reset_sandbox() {
  rm -rf "$sandbox" "$tmp" && mkdir -p "$sandbox/server/ArkApi/Plugins/Qorvelle" "$tmp"
  printf '%s' "$good" > "$sandbox/config.json"
  printf '%s' "$good" > "$sandbox/server/ArkApi/Plugins/Qorvelle/config.json"
  mkdir -p "$sandbox/tree/ArkApi/Plugins/Qorvelle/config.json/sub" && echo keep > "$sandbox/tree/ArkApi/Plugins/Qorvelle/config.json/sub/keep.txt"
  mkdir -p "$sandbox/folder/ArkApi/Plugins/Qorvelle/config.json"
  mkfifo "$sandbox/fifo.json"
  mkdir -p "$sandbox/fifo/ArkApi/Plugins/Qorvelle" && mkfifo "$sandbox/fifo/ArkApi/Plugins/Qorvelle/config.json"
  echo "not a folder" > "$sandbox/a-file"
  printf '{"Blacklist": ["Caf\xC3\xA9", " Stone"]}' > "$sandbox/letters.json"
  printf '{"Debug": true}\0{"Blacklist": [""]}' > "$sandbox/nul.json"
  mkdir "$sandbox/script-folder"
  mkdir -p "$sandbox/locked/ArkApi/Plugins/Qorvelle" && printf '%s' "$good" > "$sandbox/locked/ArkApi/Plugins/Qorvelle/config.json"
  chmod 600 "$sandbox/locked/ArkApi/Plugins/Qorvelle/config.json"
  mkdir -p "$sandbox/read-only-tmp" && chmod 555 "$sandbox/read-only-tmp"
  printf '\xEF\xBB\xBFstart\nstop\n' > "$sandbox/bom.script"
  { printf 'add "'; head -c 10000000 /dev/zero | tr '\0' x; printf '\n'; } > "$sandbox/long.script"
  mkdir -p "$sandbox/blocked/ArkApi/Plugins" && echo "a file where a folder goes" > "$sandbox/blocked/ArkApi/Plugins/Qorvelle"
  mkdir -p "$sandbox/logs" && printf '%s\r\n' "12/19/26 08:00 [Qorvelle][info] Qorvelle config file loaded." \
    "12/19/26 08:01 [Qorvelle][info] Item Blueprint'/Game/Mods/M/PrimalItem_M.PrimalItem_M' is not in the ignore list. Allowing grinding." \
    > "$sandbox/logs/ArkApi_1_2026-12-19_08-00.log"
  ln -s config.json "$sandbox/link.json"
  echo "/Game/Mods/M/PrimalItem_M.PrimalItem_M_C" > "$sandbox/items.txt"
}
snapshot() { (cd "$sandbox" && find . -printf '%p %y %s %T@\n' | sort) ; ls -A "$tmp"; }

# name | expected exit | what the output says (standard output or error; - for nothing) | command, run in $sandbox
rows=(
  "check: TMPDIR a missing folder changes nothing|0|load: loaded|TMPDIR=$sandbox/missing \"$check\" --no-items --config config.json"
  "check: a folder as --items|2|the item list folder is a folder, not a file|\"$check\" --no-items --items folder --config config.json"
  "check: a device as --items|2|the item list /dev/null is a device, not a file|\"$check\" --no-items --items /dev/null --config config.json"
  "check: a FIFO as --items, no writer|2|the item list fifo.json is a FIFO, not a file|\"$check\" --no-items --items fifo.json --config config.json"
  "check: endless standard input|2|standard input has a line longer than 65536 bytes|head -c 3000000 /dev/zero | \"$check\" --no-items --config config.json -"
  "check: a folder as standard input|2|standard input cannot be read|\"$check\" --no-items --config config.json - < folder"
  "check: endless standard input, --json: one whole document, status 2|0|status 2: standard input has a line longer|head -c 3000000 /dev/zero | \"$check\" --no-items --config config.json --json - | python3 -c 'import json, sys; d = json.load(sys.stdin); print(\"status\", d[\"status\"], end=\": \"); print(d[\"error\"])'"
  "check: a folder as standard input, --json: one whole document, status 2|0|status 2: standard input cannot be read|\"$check\" --no-items --config config.json --json - < folder | python3 -c 'import json, sys; d = json.load(sys.stdin); print(\"status\", d[\"status\"], end=\": \"); print(d[\"error\"])'"
  "check: a path longer than the system allows|1|cannot be read (File name too long)|\"$check\" --no-items --config \"$(printf 'a%.0s' $(seq 1 300)).json\""
  "check: working folder deleted|2|current path|mkdir \"$work/gone\" && cd \"$work/gone\" && rmdir \"$work/gone\" && exec \"$check\""
  "check: a file as PATH|64|did you mean --config config.json|\"$check\" --server-dir server config.json"
  "check: PATH not UTF-8 (overlong /)|64|not valid UTF-8|\"$check\" --server-dir server \$'/Game\xC0\xAFx'"
  "check: an entry with a non-ASCII letter|1|holds a letter outside plain A to Z|\"$check\" --config letters.json"
  "check: an entry beginning with a blank|1|begins or ends with white space|\"$check\" --config letters.json"
  "check: text after a NUL byte|1|text follows the first JSON value|\"$check\" --config nul.json"
  "check: missing file|1|there is no file at absent.json|\"$check\" --config absent.json"
  "check: missing file, strict|2|-|\"$check\" --strict --config absent.json"
  "check: a folder at config.json|1|is a folder, not a file|\"$check\" --server-dir folder"
  "check: a FIFO at config.json|1|not a regular file|\"$check\" --server-dir fifo"
  "check: a FIFO as --config|1|not a regular file|\"$check\" --config fifo.json"
  "check: output to a full device|2|cannot write standard output|\"$check\" --config config.json > /dev/full"
  "check: --log-items over the checked file|2|config.json is read by this run: nothing written|\"$check\" --no-items --config config.json --log logs --log-items config.json"
  "check: --log-items over a link to the checked file|2|link.json is the same file as config.json, which is read by this run|\"$check\" --no-items --config config.json --log logs --log-items link.json"
  "check: --log-items over the log it reads|2|logs/ArkApi_1_2026-12-19_08-00.log is read by this run|\"$check\" --no-items --config config.json --log logs --log-items logs/ArkApi_1_2026-12-19_08-00.log"
  "check: --log-items over the server folder's config.json|2|is the same file as $sandbox/server/ArkApi/Plugins/Qorvelle/config.json, which is read by this run|\"$check\" --no-items --server-dir server --log logs --log-items server/ArkApi/Plugins/Qorvelle/config.json"
  "check: --log-items over an --items list|2|items.txt is read by this run: nothing written|\"$check\" --no-items --items items.txt --config config.json --log logs --log-items items.txt"
  "check: --log-items into a folder that is not there|2|--log-items: cannot write no-such-folder/mine.txt|\"$check\" --no-items --config config.json --log logs --log-items no-such-folder/mine.txt"
  "check: --log-items into a folder that is not there|2|--log-items: cannot write missing/items.txt|\"$check\" --no-items --config config.json --log logs --log-items missing/items.txt"
  "check: unknown option|64|unknown option|\"$check\" --frobnicate"
  "host: --server-dir a file|2|not an existing folder|\"$host\" --plugin \"$plugin\" --server-dir a-file /dev/null"
  "host: --server-dir missing|2|not an existing folder|\"$host\" --plugin \"$plugin\" --server-dir nonexistent/dir /dev/null"
  "host: remove-config on a folder tree|2|line 1: config.json is a folder that is not empty|echo remove-config | \"$host\" --plugin \"$plugin\" --server-dir tree"
  "host: write-config where a file blocks the folder|2|line 1: cannot make the folder|echo 'write-config \"{}\"' | \"$host\" --plugin \"$plugin\" --server-dir blocked"
  "host: the script a folder|2|is a folder|\"$host\" --plugin \"$plugin\" --server-dir server script-folder"
  "host: --host-log-start of another form|2|--host-log-start takes YYYY-MM-DD_hh-mm: 2026-12-19|\"$host\" --plugin \"$plugin\" --server-dir server --host-log --host-log-start 2026-12-19 /dev/null"
  "host: a second server-start|2|line 2: the host starts its plugins once a process|printf 'server-start\\nserver-start\\n' | \"$host\" --plugin \"$plugin\" --server-dir server"
  "host: a line after server-exit|2|line 2: server-exit ended the process: no command can follow it|printf 'server-exit\\nstate\\n' | \"$host\" --plugin \"$plugin\" --server-dir server"
  "host: a byte-order mark before the first command|0|start: ok|\"$host\" --plugin \"$plugin\" --server-dir server bom.script"
  "host: a 10 MB bad line|2|more bytes|\"$host\" --plugin \"$plugin\" --server-dir server long.script"
  "host: output to a full device|2|cannot write standard output|echo start | \"$host\" --plugin \"$plugin\" --server-dir server > /dev/full"
)
# As root, permissions bind only another user: those rows run as nobody, where nobody can reach the tools.
as_user=""
if [ "$(id -u)" -eq 0 ] && command -v runuser >/dev/null && runuser -u nobody -- test -x "$check" 2>/dev/null &&
   runuser -u nobody -- test -r "$work" 2>/dev/null; then
  as_user="runuser -u nobody --"
fi
if [ "$(id -u)" -ne 0 ] || [ -n "$as_user" ]; then
  rows+=(
    "check: a file that cannot be read|1|cannot be read|$as_user \"$check\" --server-dir locked"
    "check: a temp folder that cannot be written changes nothing|0|load: loaded|$as_user env TMPDIR=\"$sandbox/read-only-tmp\" \"$check\" --no-items --config config.json"
  )
else
  echo "skipped: the permission rows (root, and nobody cannot reach $work)"
fi
# Every row must leave the sandbox as it was.
passed=0 failed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name expected pattern command <<<"$row"
  reset_sandbox
  before="$(snapshot)"
  (cd "$sandbox" && TMPDIR="$tmp" bash -c "$command" >"$work/out" 2>"$work/err")
  status=$?
  errors="$(head -c 2000 "$work/err")"
  after="$(snapshot)"
  problem=""
  [ "$status" = "$expected" ] || problem="exit $status, expected $expected"
  if [ "$pattern" != - ] && ! grep -qF -- "$pattern" "$work/out" "$work/err"; then
    problem="${problem:+$problem; }the output lacks \"$pattern\""
  fi
  if [ "$(wc -c <"$work/err")" -gt 600 ]; then problem="${problem:+$problem; }a long message: $(wc -c <"$work/err") bytes"; fi
  [ "$before" = "$after" ] || problem="${problem:+$problem; }the sandbox changed: $(diff <(echo "$before") <(echo "$after") | head -5 | tr '\n' ' ')"
  if [ -z "$problem" ]; then
    passed=$((passed + 1)); echo "ok: $name"
  else
    failed=$((failed + 1)); echo "FAILED: $name: $problem"; echo "  standard error: $(head -c 300 <<<"$errors")"
  fi
done

# The tool reads --config where it is and writes nothing: while it waits for paths, and after an interrupt, the
# temp folder is as it was.
reset_sandbox
mkfifo "$work/paths" "$work/said"
exec 3<>"$work/paths"
(cd "$sandbox" && TMPDIR="$tmp" exec "$check" --no-items --config config.json - <"$work/paths" >"$work/said" 2>&1) &
pid=$!
# What it says, line by line, until it says the file loaded: it then waits for paths (or it ended, and said why).
exec 4<"$work/said"
: >"$work/out"
while IFS= read -r line <&4; do
  printf '%s\n' "$line" >>"$work/out"
  case "$line" in *"load: loaded"*) break ;; esac
done
made="$(ls -A "$tmp")"
kill -TERM "$pid"; wait "$pid"; status=$?
exec 3>&- 4<&-
if grep -q "load: loaded" "$work/out" && [ -z "$made" ] && [ -z "$(ls -A "$tmp")" ] && [ "$status" -eq 143 ]; then
  passed=$((passed + 1)); echo "ok: check: waiting for paths, then terminated, it made nothing"
else
  failed=$((failed + 1)); echo "FAILED: check: terminated: made '$made', left '$(ls -A "$tmp")', exit $status"
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
