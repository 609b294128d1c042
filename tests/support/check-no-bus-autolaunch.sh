#!/usr/bin/env bash
# Started where no session bus runs (no address, no per-user bus socket),
# with a saved login to open, SatLauncher (under a virtual display) and
# satctl must not start a bus of their own: such a bus outlives the program.
# A stand-in dbus-launch first on PATH notes every attempt.
# Arguments: the SatLauncher and satctl executables.
set -uo pipefail
exe=$1
satctl=$2
scratch=$(mktemp -d)
program_pid=
xvfb_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -p "$scratch/bin" "$scratch/run" "$scratch/work" "$scratch/satctl" "$scratch/home"
chmod 700 "$scratch/run"
cat >"$scratch/bin/dbus-launch" <<EOF
#!/bin/sh
echo "\$*" >>"$scratch/launched"
exit 1
EOF
chmod +x "$scratch/bin/dbus-launch"
cd "$scratch/work"
printf 127.0.0.1 >cmip.conf
touch LOGENABLE
# A name and a sealed password to open: the key is looked for everywhere.
{ echo CAPTAIN; head -c 48 /dev/zero | base64 -w0; echo; } >KROL.ini
no_bus=(env -u DBUS_SESSION_BUS_ADDRESS -u QT_QPA_PLATFORM HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/run"
  XDG_CONFIG_HOME="$scratch/home/.config" PATH="$scratch/bin:$PATH")

# satctl: the saved login's key, then an unreachable terminal.
cp KROL.ini "$scratch/satctl/"
"${no_bus[@]}" "$satctl" --program-dir "$scratch/satctl" --address 127.0.0.1 --cm-port 1 --ib-port 1 --timeout 1 status \
  >"$scratch/satctl.out" 2>&1
if [ -s "$scratch/launched" ]; then
  echo "FAIL: satctl tried to start a session bus: dbus-launch $(cat "$scratch/launched")" >&2
  exit 1
fi

"${no_bus[@]}" xvfb-run -a sh -c 'echo $$ >"$0"; exec "$@"' "$scratch/pid" "$exe" --program-dir . --cm-port 1 --ib-port 1 \
  >"$scratch/out" 2>&1 &
xvfb_pid=$!
# The window is up and its event loop turning once the first retry is logged.
for _ in $(seq 300); do
  grep -qs "Timeout DTMID_IBCTRL_RETRY" ./*.log && break
  sleep 0.1
done
[ -s "$scratch/pid" ] && program_pid=$(cat "$scratch/pid")
if ! grep -qs "Timeout DTMID_IBCTRL_RETRY" ./*.log; then
  echo "FAIL: $(basename "$exe") did not come up:" >&2
  cat "$scratch/out" >&2
  exit 1
fi
if [ -s "$scratch/launched" ]; then
  echo "FAIL: $(basename "$exe") tried to start a session bus: dbus-launch $(cat "$scratch/launched")" >&2
  exit 1
fi
echo "no session bus started"
