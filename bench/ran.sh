# Sourced by the benchmarks' scripts. ran PROGRAM ARGS...: runs it, and ends the benchmark when it exits above 2
# (findings are 1 and a failed load 2; anything more is a crash or a usage error, which no figure may hide).
ran() {
  local status=0
  "$@" || status=$?
  if [ "$status" -gt 2 ]; then
    echo "$(basename "$0"): $1 exited $status" >&2
    exit 1
  fi
}
# And a figure taken as $(...) fails with the run inside it.
shopt -s inherit_errexit
