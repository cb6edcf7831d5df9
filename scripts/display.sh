# SPDX-License-Identifier: GPL-3.0-or-later
# Helpers for scripts that drive TRELVIX's windows on a private Xvfb display (sourced,
# not run; they need the DISPLAY_PACKAGES).

# Starts Xvfb on a display number it picks itself, so scripts running side by side
# never share a display, and exports DISPLAY once the server takes connections.
# Sets XVFB_PID: the caller stops the server with `kill "$XVFB_PID"`.
start_private_display() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    [ -s "$number_file" ] && break
    sleep 0.1
  done
  DISPLAY=":$(head -n 1 "$number_file")"
  rm -f "$number_file"
  [ "$DISPLAY" != ":" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY
  # The number can be read before the server answers on a busy machine: wait for it.
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb does not answer on $DISPLAY" >&2
  return 1
}

# Prints the id of the first visible window of process PID whose title matches the
# extended regular expression TITLE, waiting up to ten seconds. Fails when the process
# ends or no such window appears.
await_window() {
  local pid=$1 title=$2 window
  for _ in $(seq 50); do
    for window in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
      if xdotool getwindowname "$window" 2>/dev/null | grep -Eq -- "$title"; then
        echo "$window"
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
