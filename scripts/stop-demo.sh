#!/usr/bin/env bash
# Stops what this checkout's demos started, and nothing else: `make run`
# keeps its pids in run/*.pid (launcher, satsim), `make run-upgrader` in
# run-upgrader/*.pid (upgrader, satsim, ftp-terminal, ftp-oiu).
#   scripts/stop-demo.sh                 # all of them (make stop)
#   scripts/stop-demo.sh ftp-terminal    # only these (make stop WHAT=ftp-terminal)
# A pid is signalled only while it still runs a command of this checkout, so
# a stale file never stops another user's process.
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
names=("$@")

ours() {
  local pid=$1
  tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline" | grep -qF "$top/"
}

stopped=0
status=0
stop_file() {
  local file=$1 name demo pid
  name=$(basename "$file" .pid)
  demo=$(basename "$(dirname "$file")")
  pid=$(cat "$file" 2>/dev/null) || return 0 # gone meanwhile: its demo ended
  if ! [[ $pid =~ ^[0-9]+$ ]] || ! ours "$pid"; then
    echo "$demo/$name: not running"
    rm -f "$file"
    return 0
  fi
  kill "$pid" 2>/dev/null
  for _ in $(seq 1 50); do
    ours "$pid" || break
    sleep 0.1
  done
  if ours "$pid"; then
    echo "$demo/$name (pid $pid) did not stop" >&2
    status=1
  else
    echo "$demo/$name (pid $pid) stopped"
    rm -f "$file"
    stopped=$((stopped + 1))
  fi
}

if [ ${#names[@]} -eq 0 ]; then
  # The windows first: their demo script then stops the rest by itself.
  names=(launcher upgrader satsim ftp-terminal ftp-oiu)
fi
for name in "${names[@]}"; do
  for file in "$top/run/$name.pid" "$top/run-upgrader/$name.pid"; do
    [ -f "$file" ] && stop_file "$file"
  done
done
[ "$stopped" -gt 0 ] || [ "$status" -ne 0 ] || echo "nothing of this checkout's demos was running"
exit "$status"
