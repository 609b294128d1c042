#!/usr/bin/env bash
# Runs every benchmark program of a bench build and prints their figures,
# then a summary of all of them: throughput, and the two comparisons with
# their baselines (start-to-ready, resident memory).
# Usage: scripts/bench.sh [BUILD_DIR] [Google Benchmark flags for the throughput and start-up programs]
set -uo pipefail
build_dir=${1:-build/bench}
shift || true
top=$(cd "$(dirname "$0")/.." && pwd)
bench_dir=$(cd "$top" && cd "$build_dir/bench" && pwd) || { echo "bench: no benchmarks in $build_dir" >&2; exit 1; }

# Offscreen, and a private runtime folder when the session has none.
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  mkdir -m 700 "$scratch/runtime"
  export XDG_RUNTIME_DIR="$scratch/runtime"
fi

failed=()
# Runs one program, its output to the screen and to its own log.
run() {
  local program=$1
  shift
  echo
  echo "==== $program ===="
  "$bench_dir/$program" "$@" 2>&1 | tee "$scratch/$program.log"
  [ "${PIPESTATUS[0]}" -eq 0 ] || failed+=("$program")
  grep -q 'ERROR OCCURRED' "$scratch/$program.log" && failed+=("$program (a benchmark reported an error)")
  return 0
}

for program in bench_cm_lines bench_ib_records bench_sms_codec bench_startup; do
  run "$program" --benchmark_color=false "$@"
done
run bench_first_frame
run bench_memory
run bench_flood
run bench_history
run bench_ftp_upload

titles=(
  "bench_cm_lines:CM channel, lines per second"
  "bench_ib_records:IB records per second"
  "bench_sms_codec:SMS PDU codec"
  "bench_startup:Start-to-ready, launcher vs raw-socket baseline"
  "bench_first_frame:First painted frame, launcher vs empty window"
  "bench_memory:Resident memory, launcher vs empty window"
  "bench_flood:Event loop under a report flood"
  "bench_history:Signal history at 30 days, 1 sample/s"
  "bench_ftp_upload:FTP upload, SatUpgrader vs curl -T"
)
echo
echo "==================== make bench: summary ===================="
echo "In-memory rates are per CPU second of the benchmark thread; loopback rates per"
echo "wall-clock second end to end, with the launcher thread's own CPU cost next to them."
for entry in "${titles[@]}"; do
  program=${entry%%:*}
  echo
  echo "${entry#*:}"
  sed -n 's/^summary: /  /p' "$scratch/$program.log" 2>/dev/null
done
if [ "${#failed[@]}" -gt 0 ]; then
  echo "bench: failed: ${failed[*]}" >&2
  exit 1
fi
