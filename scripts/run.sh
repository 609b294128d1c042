#!/usr/bin/env bash
# Starts SatSim on loopback and SatLauncher against it. Both stop together:
# closing the window, Ctrl-C or scripts/stop-demo.sh end the demo with exit
# code 0. Every port SatSim listens on is a free one, so the demo never
# clashes with another SatSim; the pids are in run/*.pid.
set -euo pipefail
build_dir=${1:-build/release}
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$top" && cd "$build_dir" && pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "make run: no display found; run it under a display, for example: xvfb-run -a make run" >&2
  exit 1
fi

# The demo's own program folder: cmip.conf points at SatSim, the event log is on.
run_dir="$top/run"
mkdir -p "$run_dir"
printf '127.0.0.1' > "$run_dir/cmip.conf"
touch "$run_dir/LOGENABLE"
rm -f "$run_dir/satsim.ports" "$run_dir"/*.pid

# SatSim's console reads from a named pipe, so that faults can be injected
# from another terminal while the launcher runs:
#   echo 'down cm' > run/satsim.console
# Held open here for reading and writing, the pipe never reaches its end.
console="$run_dir/satsim.console"
rm -f "$console"
mkfifo "$console"
exec 3<>"$console"

# SCENARIO=shadow (make run SCENARIO=shadow) or a scenario file: SatSim
# starts with it, e.g. the voyage with a shadow sector for the signal history.
scenario_args=()
if [ -n "${SCENARIO:-}" ]; then
  scenario_file=$SCENARIO
  [ -f "$scenario_file" ] || scenario_file=$(ls "$top"/simulator/scenarios/"$SCENARIO"*.json 2>/dev/null | head -1)
  [ -n "$scenario_file" ] && [ -f "$scenario_file" ] || { echo "make run: no scenario \"$SCENARIO\"" >&2; exit 1; }
  scenario_args=(--scenario "$scenario_file")
  echo "SatSim scenario: $scenario_file"
fi

"$build_dir/simulator/SatSim" --address 127.0.0.1 --cm-port 0 --ib-port 0 --zing-port 0 --oiu-port 0 \
  "${scenario_args[@]}" --ports-file "$run_dir/satsim.ports" > "$run_dir/satsim.out" 2>&1 <&3 &
sim_pid=$!
echo "$sim_pid" > "$run_dir/satsim.pid"
trap 'kill $sim_pid 2>/dev/null || true; wait $sim_pid 2>/dev/null || true; rm -f "$run_dir"/*.pid' EXIT

for _ in $(seq 1 100); do
  [ -f "$run_dir/satsim.ports" ] && break
  kill -0 $sim_pid 2>/dev/null || { echo "SatSim did not start:" >&2; cat "$run_dir/satsim.out" >&2; exit 1; }
  sleep 0.1
done
[ -f "$run_dir/satsim.ports" ] || { echo "SatSim did not report its ports" >&2; exit 1; }
cm_port=$(sed -n 's/^cm=//p' "$run_dir/satsim.ports")
ib_port=$(sed -n 's/^ib=//p' "$run_dir/satsim.ports")
echo "SatSim: CM 127.0.0.1:$cm_port, IB 127.0.0.1:$ib_port (traffic in run/satsim.out, console: run/satsim.console)"
echo "satctl: SATCTL_PASSWORD=1234 $build_dir/satctl/satctl --program-dir run --cm-port $cm_port --ib-port $ib_port --user CAPTAIN status"

cd "$run_dir"
# On a terminal the launcher gets the keyboard to itself: Ctrl-C reaches it
# alone, not make, and the demo ends as when the window is closed.
# (The shell takes the job's SIGINT for its own: caught here, it goes on.)
[ -t 0 ] && set -m && trap ':' INT
"$build_dir/launcher/SatLauncher" --program-dir "$run_dir" --cm-port "$cm_port" --ib-port "$ib_port" &
launcher_pid=$!
echo "$launcher_pid" > "$run_dir/launcher.pid"
status=0
if [[ $- == *m* ]]; then
  fg %% > /dev/null || status=$?
else
  wait "$launcher_pid" || status=$?
fi
# Ended by Ctrl-C (SIGINT) or stop-demo.sh (SIGTERM): a normal end of the demo.
case $status in
  0 | 130 | 143) exit 0 ;;
  *) exit "$status" ;;
esac
