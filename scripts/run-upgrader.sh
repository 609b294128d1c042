#!/usr/bin/env bash
# The upgrader demo: SatSim (command link and OIU remote login), an FTP server
# over a demo terminal flash, another over a demo OIU, a demo package, and
# SatUpgrader pointed at all of them on 127.0.0.1. Everything stops together.
# Each run starts from the same demo state (versions "Unknown" on the
# terminal); --keep (make run-upgrader DEMO=keep) starts from what the last
# run left instead, so a second run shows the versions it installed. The
# folder run-upgrader/ keeps the files and the upgrader's log.
set -euo pipefail
build_dir=${1:-build/release}
shift || true
keep=0
if [ "${1:-}" = "--keep" ]; then
  keep=1
  shift
fi
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$top" && cd "$build_dir" && pwd)

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "make run-upgrader: no display found; run it under a display, for example: xvfb-run -a make run-upgrader" >&2
  exit 1
fi

demo="$top/run-upgrader"
if [ "$keep" -eq 0 ] || [ ! -d "$demo/work" ]; then
  # The upgrade history is the engineer's record, not demo state: it stays.
  history="$demo/work/SatUpgrader_History.jsonl"
  [ -f "$history" ] && mv "$history" "$demo/history.keep"
  rm -rf "$demo/flash" "$demo/oiu" "$demo/work"
  mkdir -p "$demo/flash/tffs0/bin" "$demo/oiu/home" "$demo/work/12.03"
  [ -f "$demo/history.keep" ] && mv "$demo/history.keep" "$history"

  # The terminal's flash: the factory image only, no version or image file.
  head -c 300000 /dev/urandom > "$demo/flash/tffs0/bin/skylan.bin"
  head -c 20000 /dev/urandom > "$demo/flash/tffs0/bin/skylan_2_8_1.bin"
  printf 'keep me\r\n' > "$demo/flash/tffs0/bin/README"
  # The OIU: its package and the image file naming it.
  head -c 50000 /dev/urandom > "$demo/oiu/home/RE500_OIU_app-01.02.tar.gz"
  printf 'RE500_OIU_app-01.02.tar.gz' > "$demo/oiu/home/image.txt"
  # The package next to the upgrader: system 12.03 (a MERA-L1 package).
  printf 'SYS, 12.03\r\n' > "$demo/work/version.txt"
  head -c 4000000 /dev/urandom > "$demo/work/12.03/skylan_2_10_5.bin"
  head -c 200000 /dev/urandom > "$demo/work/12.03/fib0103.glo"
  head -c 100000 /dev/urandom > "$demo/work/12.03/ade0305.kro"
  head -c 60000 /dev/urandom > "$demo/work/12.03/RE500_OIU_app-01.03.tar.gz"
  # Both addresses on loopback: the demo never dials a factory address.
  printf '[NETWORK]\nIP=127.0.0.1\nOIU_IP=127.0.0.1\n' > "$demo/work/SatUpgrader.ini"
fi

# Every process's pid is in run-upgrader/NAME.pid, so scripts/stop-demo.sh
# NAME stops one of them (make stop WHAT=ftp-terminal).
pids=()
rm -f "$demo"/*.pid
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -f "$demo"/*.pid' EXIT

python=/usr/bin/python3
[ -x "$python" ] || python=python3
# Starts an FTP server and puts its port into the variable named first (not
# in a subshell, so that its process is stopped with the others).
ftp_server() {
  local var=$1 log=$2
  shift 2
  "$python" "$top/scripts/ftp-server.py" "$@" > "$log" 2>&1 &
  pids+=($!)
  echo $! > "${log%.out}.pid"
  for _ in $(seq 1 100); do
    grep -q '^PORT ' "$log" 2>/dev/null && break
    sleep 0.1
  done
  printf -v "$var" '%s' "$(sed -n 's/^PORT //p' "$log")"
}
# Like the terminal's flash, it refuses "CWD /"; its log shows the commands.
ftp_server ftp_port "$demo/ftp-terminal.out" "$demo/flash" marolink quietfern /tffs0 0 no-cwd-root,log
ftp_server oiu_ftp_port "$demo/ftp-oiu.out" "$demo/oiu" mera mera /
[ -n "$ftp_port" ] && [ -n "$oiu_ftp_port" ] || { echo "the demo FTP servers did not start (python3-pyftpdlib?)" >&2; exit 1; }

rm -f "$demo/satsim.ports"
"$build_dir/simulator/SatSim" --address 127.0.0.1 --cm-port 0 --ib-port 0 --zing-port 0 --oiu-port 0 \
  --flash-dir "$demo/flash" --ports-file "$demo/satsim.ports" > "$demo/satsim.out" 2>&1 < /dev/null &
pids+=($!)
echo $! > "$demo/satsim.pid"
for _ in $(seq 1 100); do
  [ -f "$demo/satsim.ports" ] && break
  sleep 0.1
done
zing_port=$(sed -n 's/^zing=//p' "$demo/satsim.ports")
oiu_port=$(sed -n 's/^oiu=//p' "$demo/satsim.ports")
[ -n "$zing_port" ] && [ -n "$oiu_port" ] || { echo "SatSim did not report its ports:" >&2; cat "$demo/satsim.out" >&2; exit 1; }
echo "SatSim: command link 127.0.0.1:$zing_port, OIU 127.0.0.1:$oiu_port; FTP terminal :$ftp_port, OIU :$oiu_ftp_port"
echo "Demo files in run-upgrader/ (flash/ is the terminal, oiu/ the OIU, work/ the package and SatUpgrader_Log.txt)"

# (The shell takes the job's SIGINT for its own: caught here, it goes on.)
[ -t 0 ] && set -m && trap ':' INT
"$build_dir/upgrader/app/SatUpgrader" --workdir "$demo/work" --zing-port "$zing_port" --ftp-port "$ftp_port" \
  --oiu-port "$oiu_port" --oiu-ftp-port "$oiu_ftp_port" --fallback-address 127.0.0.1 "$@" &
upgrader_pid=$!
echo "$upgrader_pid" > "$demo/upgrader.pid"
echo "Stop one of the demo's servers: scripts/stop-demo.sh ftp-terminal (or ftp-oiu, satsim); all of it: make stop"
status=0
if [[ $- == *m* ]]; then
  fg %% > /dev/null || status=$?
else
  wait "$upgrader_pid" || status=$?
fi
# Ctrl-C or stop-demo.sh: a normal end of the demo.
case $status in
  0 | 130 | 143) exit 0 ;;
  *) exit "$status" ;;
esac
