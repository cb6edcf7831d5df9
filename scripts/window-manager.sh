# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a real window manager for scripts that look at TRELVIX's windows as a desktop
# shows them (sourced, not run; needs the WINDOW_MANAGER_PACKAGES and display.sh).
#   start_window_manager xfwm4    xfwm4 on a private Xvfb display
#   start_window_manager weston   weston (headless) with its X window manager and Xwayland
# Exports DISPLAY and sets WM_PIDS and WM_FILES: the caller stops the manager with
# `kill $WM_PIDS` and removes `$WM_FILES`.
# Waits up to TRIES tenths of a second for a manager to take the display: it names itself
# on the root window then. Says that NAME did not start when it does not.
window_manager_named() {
  local name=$1 tries=$2
  for _ in $(seq "$tries"); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "$name did not start" >&2
  return 1
}

start_window_manager() {
  WM_PIDS=""
  WM_FILES=""
  case "$1" in
  xfwm4)
    start_private_display
    WM_PIDS=$XVFB_PID
    # xfwm4 wants a session bus, and starts none of its own without dbus-x11.
    if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
      local bus
      bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
      DBUS_SESSION_BUS_ADDRESS=$(head -n 1 <<<"$bus")
      export DBUS_SESSION_BUS_ADDRESS
      WM_PIDS="$WM_PIDS $(tail -n 1 <<<"$bus")"
    fi
    xfwm4 --compositor=off --sm-client-disable >/dev/null 2>&1 &
    WM_PIDS="$! $WM_PIDS"
    window_manager_named xfwm4 50
    ;;
  weston)
    local runtime log
    runtime=$(mktemp -d)
    WM_FILES=$runtime
    log=$runtime/weston.log
    XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --xwayland --socket=weston \
      --width=1024 --height=768 --log="$log" >/dev/null 2>&1 &
    WM_PIDS=$!
    for _ in $(seq 100); do
      DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" 2>/dev/null)
      [ -n "$DISPLAY" ] && break
      sleep 0.1
    done
    [ -n "$DISPLAY" ] || { echo "weston did not start its X server" >&2; return 1; }
    export DISPLAY
    # Xwayland starts on the first connection and weston's window manager with it.
    window_manager_named "weston's X window manager" 100
    ;;
  *)
    echo "unknown window manager: $1" >&2
    return 1
    ;;
  esac
}
