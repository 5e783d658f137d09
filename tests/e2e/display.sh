# Shared by the end-to-end scripts (sourced; they define fail): a virtual display of their own, and
# waiting for the program's windows on it.

readonly patience=600  # tenths of a second: a loaded two-core machine must never fail a wait

# Starts Xvfb in the given folder and exports DISPLAY; xvfb holds its process id. The server picks a
# free display number itself and writes it to descriptor 3 once it accepts connections, so a display left
# in use elsewhere cannot make a test fail. -noreset: by default the server resets whenever its last
# client leaves, and a polling xdotool is such a client; a program connecting during that reset is refused.
start_display() {
  local folder=$1
  Xvfb -displayfd 3 -nolisten tcp -ac -noreset -screen 0 1280x1024x24 3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb=$!
  for _ in $(seq "$patience"); do
    [ -s "$folder/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
    sleep 0.1
  done
  [ -s "$folder/display" ] || fail "Xvfb did not report its display"
  export DISPLAY=":$(tr -d '[:space:]' <"$folder/display")"
  unset XAUTHORITY WAYLAND_DISPLAY
}

# Polls for a visible window whose title matches; prints its id.
wait_for_window() {
  local title=$1 id
  for _ in $(seq "$patience"); do
    id=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
