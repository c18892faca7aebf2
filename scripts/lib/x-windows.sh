# Shell functions for the scripts that drive a program's windows in a virtual X server.
# Source it: . "$(dirname "$0")/lib/x-windows.sh"

# The virtual X server's arguments, for xvfb-run -s. Left to itself an X server resets when
# its last client leaves, and drops a client that connects during the reset: openbox, or the
# program, then fails with "Failed to open the display" (or "could not connect to display")
# whenever a short-lived xprop has just left. -noreset keeps the server as it is.
virtual_x_server_arguments="-screen 0 1024x768x24 -noreset"

# Runs the calling script in a virtual X server of its own: started outside it, the script
# starts one with xvfb-run, runs itself again in it with ARGUMENTS (ended after SECONDS) and
# exits with that run's status; run again inside, it goes on from here.
#   run_in_virtual_x_server SECONDS [ARGUMENTS...]
run_in_virtual_x_server() {
  [ "${SONGSAVER_VIRTUAL_X_SCRIPT:-}" = "$0" ] && return 0
  local seconds=$1
  shift
  export SONGSAVER_VIRTUAL_X_SCRIPT=$0
  exec timeout "$seconds" xvfb-run -a -s "$virtual_x_server_arguments" "$0" "$@"
}

# Starts openbox and waits until it announces itself on the root window; prints its pid. It
# starts in a fraction of a second; a busy machine gets 30 s. When it does not come up, what
# it said goes to stderr.
start_window_manager() {
  local log
  log=$(mktemp)
  openbox >"$log" 2>&1 &
  local manager=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    kill -0 "$manager" 2>/dev/null || break
    sleep 0.1
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    kill -0 "$manager" 2>/dev/null && echo "openbox is still starting" >&2 || echo "openbox ended" >&2
    cat "$log" >&2
    rm -f "$log"
    kill "$manager" 2>/dev/null
    return 1
  fi
  rm -f "$log"
  echo "$manager"
}

# Prints the id of the first mapped window titled like PATTERN within SECONDS; fails without
# one, or at once when the process PID (if given) has ended. A window is named before it is
# mapped, and only a mapped window can take the focus.
#   wait_for_window PATTERN SECONDS [PID]
wait_for_window() {
  local found=""
  for _ in $(seq $(($2 * 10))); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    if [ -n "${3:-}" ]; then kill -0 "$3" 2>/dev/null || return 1; fi
    sleep 0.1
  done
  [ -n "$found" ] && echo "$found"
}

# Gives the window WINDOW the keyboard focus and waits until it has it. A window manager
# that is still framing a new window makes the X server refuse the focus (BadMatch) for a
# moment, so a refusal is tried again for up to five seconds.
focus_window() {
  for _ in $(seq 50); do
    xdotool windowfocus --sync "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  xdotool windowfocus --sync "$1"
}
