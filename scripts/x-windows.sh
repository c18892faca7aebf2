# Shell functions for the scripts that drive a program's windows in a virtual X server.
# Source it: . "$(dirname "$0")/x-windows.sh"

# Waits up to 10 s until the X server named by DISPLAY lets a client in; when it does not,
# says what it found on stderr and fails. A new virtual X server has now and then turned its
# very first client away at once ("Failed to open the display"), so the first client is
# this one, which tries again.
wait_for_display() {
  for _ in $(seq 100); do
    xprop -root >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "the X server at DISPLAY=$DISPLAY lets no client in:" >&2
  xprop -root 2>&1 | head -n 3 >&2
  return 1
}

# Starts openbox and waits until it announces itself on the root window; prints its pid. It
# starts in a fraction of a second, but on a busy machine its first look at the fonts can
# take long, so it is given 30 s. An openbox that ends without coming up is started again,
# up to five times; what each one said goes to stderr.
start_window_manager() {
  wait_for_display || return 1
  local log manager restarts=0
  log=$(mktemp)
  openbox >"$log" 2>&1 &
  manager=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    if ! kill -0 "$manager" 2>/dev/null; then
      [ "$restarts" -lt 5 ] || break
      restarts=$((restarts + 1))
      echo "openbox ended; starting it again. It said:" >&2
      cat "$log" >&2
      openbox >"$log" 2>&1 &
      manager=$!
    fi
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
