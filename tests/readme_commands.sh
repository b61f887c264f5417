#!/usr/bin/env bash
# Every command the README prints for the repository (scripts/run, the simulated server's own lines), run as printed
# from the repository's root; a server folder one makes there is removed after it.
# tests/readme_commands.sh REPO
set -uo pipefail
repo="$1"
cd "$repo"
mapfile -t commands < <(awk '/^```/ { inside = !inside; next }
                              inside && /^(scripts\/run|mkdir -p|build\/run\/bin\/)/ { sub(/[ ]+# .*$/, ""); print }' README.md)
# The two commands of the table, the first of which is the main job.
commands=("scripts/run" "${commands[@]}")
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
passed=0
failed=0
for command in "${commands[@]}"; do
  if output=$(bash -c "$command" 2>"$errors"); then
    if [ -n "$output" ]; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1)); echo "FAIL (no output): $command"
    fi
  else
    failed=$((failed + 1)); echo "FAIL (exit $?): $command"; tail -5 "$errors"
  fi
  # A folder the command made itself ("mkdir -p my-test-server && ...") goes again.
  if [[ "$command" =~ ^mkdir\ -p\ ([A-Za-z0-9_.-]+)\ \&\& ]]; then
    rm -rf "${BASH_REMATCH[1]}"
  fi
done
echo "README commands: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
