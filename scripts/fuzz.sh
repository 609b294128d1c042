#!/usr/bin/env bash
# Runs each libFuzzer target for a while and says what it found.
#
#   scripts/fuzz.sh BUILD_DIR SECONDS [TARGET...]
#
# The seeds in fuzz/corpus/<target> are only read; what a run adds goes to
# BUILD_DIR/corpus-out/<target> (kept for the next run), and a crashing,
# leaking or hanging input to BUILD_DIR/findings/<target>/. Exits non-zero
# when any target found something.
set -uo pipefail

if [ "$#" -lt 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
repo=$(cd "$(dirname "$0")/.." && pwd)
targets=("$@")
[ "${#targets[@]}" -eq 0 ] && targets=(fuzz_cm_link fuzz_ib_link fuzz_sms_codec fuzz_cmip_conf fuzz_krol_ini fuzz_settings_file
  fuzz_zing_reply fuzz_package_files fuzz_terminal_files fuzz_ftp_listing fuzz_ftp_reply fuzz_oiu_login
  fuzz_signature_conf fuzz_connection_conf fuzz_launcher_ini)

# The targets' scratch files (cmip.conf, KROL.ini, signature.conf, SatLauncher.ini) live in memory when possible.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi

summary=()
found=0
for target in "${targets[@]}"; do
  binary="$build/fuzz/$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz: $binary is not built" >&2
    found=1
    continue
  fi
  out="$build/corpus-out/$target"
  findings="$build/findings/$target"
  log="$build/findings/$target.log"
  mkdir -p "$out" "$findings"
  dict=()
  [ -f "$repo/fuzz/$target.dict" ] && dict=(-dict="$repo/fuzz/$target.dict")
  before=$(find "$findings" -type f | wc -l)

  echo "== $target: $seconds s"
  "$binary" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/" "${dict[@]}" "$out" "$repo/fuzz/corpus/$target" >"$log" 2>&1
  status=$?

  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n1)
  # The corpus libFuzzer kept in memory at the end: "corp: inputs/bytes".
  corpus=$(sed -n 's/.*[[:space:]]DONE .*corp: \([^ ]*\).*/\1/p' "$log" | tail -n1)
  cover=$(sed -n 's/.*[[:space:]]DONE .*cov: \([0-9]*\).*/\1/p' "$log" | tail -n1)
  after=$(find "$findings" -type f | wc -l)
  if [ "$status" -ne 0 ] || [ "$after" -gt "$before" ]; then
    verdict="FOUND (exit $status, see $log and $findings/)"
    grep -E "^(==[0-9]+==ERROR|SUMMARY|FUZZ_CHECK)|runtime error" "$log" | head -n 5
    found=1
  else
    verdict="nothing found"
  fi
  summary+=("$(printf '%-16s %10s runs %7s exec/s  corpus %-13s cov %-6s %s' "$target" "${runs:-?}" "${rate:-?}" \
    "${corpus:-?}" "${cover:-?}" "$verdict")")
done

echo
echo "Fuzzing summary ($seconds s each):"
printf '  %s\n' "${summary[@]}"
exit "$found"
