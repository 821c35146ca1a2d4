# Sourced by the test sessions that run Xvfb themselves: a display of their
# own among those listed, claimed so that sessions of ours that start at once
# never share one, and the wait for the session's services.
#
#   claim_display CLAIM LOG SCREEN [RUNNER...]   # sets xvfb and display
#   release_display CLAIM                        # in the session's cleanup
#   wait_until TRIES PID LOG WHAT COMMAND...     # a service has come up
#
# CLAIM names the claim folders (/tmp/CLAIM-N), LOG takes Xvfb's output,
# SCREEN is Xvfb's WxHxD, and RUNNER (setpriv …) runs Xvfb as another user.
# $displays lists the numbers to try. claim_display returns 1 when none was
# free, leaving xvfb and display empty. The functions hold under set -e.

xvfb=""
display=""

# Whether our Xvfb serves display n: its socket is there and the lock is
# its own. A server that another program started on the same number at the
# same moment has the socket too, and ours then ends for want of the lock.
serving() {
  [[ -S "/tmp/.X11-unix/X$1" ]] && [[ "$(tr -d ' \n' 2>/dev/null <"/tmp/.X$1-lock")" == "$xvfb" ]] &&
    kill -0 "$xvfb" 2>/dev/null
}

claim_display() {
  local claim=$1 log=$2 screen=$3 n
  shift 3
  for n in $displays; do
    # The folder is the claim between sessions of ours; the lock file is Xvfb's.
    mkdir "/tmp/$claim-$n" 2>/dev/null || continue
    if [[ -e "/tmp/.X$n-lock" ]]; then
      rmdir "/tmp/$claim-$n"
      continue
    fi
    # -noreset: a reset when the last client leaves drops those connecting.
    "$@" Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >"$log" 2>&1 &
    xvfb=$!
    display=$n
    for _ in $(seq 50); do
      serving "$n" && return 0
      kill -0 "$xvfb" 2>/dev/null || break
      sleep 0.1
    done
    release_display "$claim"
  done
  return 1
}

release_display() {
  if [[ -n "$xvfb" ]]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  [[ -z "$display" ]] || rmdir "/tmp/$1-$display" 2>/dev/null || true
  xvfb=""
  display=""
}

# Runs COMMAND every tenth of a second until it succeeds. When the process
# PID (the service) ends first or the tries run out, it says "WHAT did not
# come up:" and LOG (the service's output) on stderr and returns 1.
wait_until() {
  local tries=$1 pid=$2 log=$3 what=$4
  shift 4
  for _ in $(seq "$tries"); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$what did not come up:" >&2
  cat "$log" >&2
  return 1
}
