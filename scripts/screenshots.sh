#!/usr/bin/env bash
# Screenshots for the README (docs/*.png): SatSim and the programs under a
# virtual display of their own, driven with xdotool as an operator would:
# the login page, logging in, the main pages, then the upgrader demo.
set -euo pipefail
build_dir=${1:-build/release}
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$top" && cd "$build_dir" && pwd)
docs="$top/docs"
mkdir -p "$docs"

pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -- "-$p" 2>/dev/null || kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# A display of our own: Xvfb picks a free number and tells it on fd 3.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
pids+=($!)
for _ in $(seq 1 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"
rm -f "$display_file"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# Waits for a window whose title matches, prints its id.
window() {
  local id=""
  for _ in $(seq 1 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
    [ -n "$id" ] && break
    sleep 0.2
  done
  [ -n "$id" ] || { echo "screenshots: no window \"$1\"" >&2; exit 1; }
  echo "$id"
}
click() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep "${4:-0.4}"; }
# The screen where the window is, so that a box over it is in the picture.
shot() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$1")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$docs/$2.png"
  echo "docs/$2.png"
}

# Runs a demo script in a process group of its own, stopped as one.
demo=""
start_demo() {
  setsid "$@" > /dev/null 2>&1 &
  demo=$!
  pids+=("$demo")
}
stop_demo() {
  kill -- "-$demo" 2>/dev/null || true
  wait "$demo" 2>/dev/null || true
}

# The launcher against SatSim, as make run starts them.
start_demo "$top/scripts/run.sh" "$build_dir"
launcher=$(window "KRO Launcher")
sleep 8 # both channels up, the user table read and the first AT sequence over
# Something in the inbox for the SMS page.
echo 'modem sms +447700900123 Noon report received. ETA Rotterdam 0600 UTC, pilot booked.' > "$top/run/satsim.console"
shot "$launcher" login
click "$launcher" 400 116
xdotool type --delay 30 CAPTAIN
click "$launcher" 400 150
xdotool type --delay 30 1234
xdotool key Return
sleep 3
shot "$launcher" status
menu_row() { click "$launcher" 60 $((110 + 20 * $1)) 2; }
menu_row 5 && shot "$launcher" standard
menu_row 7 && click "$launcher" 400 127 1 && shot "$launcher" sms
menu_row 1 && shot "$launcher" phonebook
menu_row 2 && shot "$launcher" call-log
menu_row 8 && shot "$launcher" setup
stop_demo

# The signal history after the shadow voyage: the board's status is moved on
# 5 s at a time, a tick a second, through a full turn of the ship (the
# samples are timed by the launcher's clock), then a click on the signal
# meter opens the window.
rm -f "$top/run/history.sqlite"
SCENARIO=shadow start_demo "$top/scripts/run.sh" "$build_dir"
launcher=$(window "KRO Launcher")
sleep 8
click "$launcher" 400 116
xdotool type --delay 30 CAPTAIN
click "$launcher" 400 150
xdotool type --delay 30 1234
xdotool key Return
sleep 3
for _ in $(seq 1 44); do
  echo 'board tick 5' > "$top/run/satsim.console"
  sleep 1.05
done
click "$launcher" 40 64 2 # the signal meter
history=$(window "Signal history")
xdotool windowmove "$history" 0 0
sleep 2
shot "$history" history-chart
click "$history" 134 52 1
shot "$history" history-map
stop_demo

# The upgrader demo: past the start dialog, the main window with the
# versions read from the terminal and the package.
start_demo "$top/scripts/run-upgrader.sh" "$build_dir"
start=$(window "Skylan Darudiza")
sleep 1
shot "$start" upgrader-start
xdotool key Return
sleep 6
upgrader=$(window "Skylan Darudiza")
shot "$upgrader" upgrader
stop_demo
