#!/usr/bin/env bash
# The three programs' command lines, run as a user would, without a display:
# --help and --version answer (exit 0), an unknown option is a usage error
# (exit 2), and a window program without a display says so in one sentence
# (exit 1) instead of the window system's messages.
# Arguments: the SatLauncher, SatUpgrader and SatSim executables.
set -uo pipefail
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

no_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

for exe in "$@"; do
  program=$(basename "$exe")
  out=$(no_display "$exe" --help 2>&1); status=$?
  [ "$status" -eq 0 ] || fail "$program --help exited $status"
  grep -q "^Usage: $program \[options\]" <<<"$out" || fail "$program --help: no usage line: $out"
  grep -q -- "--version" <<<"$out" || fail "$program --help does not list --version"

  out=$(no_display "$exe" --version 2>&1); status=$?
  [ "$status" -eq 0 ] || fail "$program --version exited $status"
  grep -qx "$program [0-9]*\.[0-9]*\.[0-9]*\.[0-9]*" <<<"$out" || fail "$program --version printed: $out"

  out=$(no_display "$exe" --no-such-option 2>&1 >/dev/null); status=$?
  [ "$status" -eq 2 ] || fail "$program --no-such-option exited $status, not 2"
  grep -q "unknown option --no-such-option" <<<"$out" || fail "$program: no error for the unknown option: $out"
  grep -q "^Usage: $program" <<<"$out" || fail "$program: no usage line with the error: $out"

  out=$(no_display "$exe" --cm-port 2>&1 >/dev/null); status=$?
  if [ "$program" = SatUpgrader ]; then
    [ "$status" -eq 2 ] || fail "$program --cm-port (not its option) exited $status, not 2"
  else
    [ "$status" -eq 2 ] || fail "$program --cm-port without a value exited $status, not 2"
  fi

  case "$program" in SatSim | satctl) continue ;; esac
  # Windows: no display at all, then one that cannot be reached.
  out=$(no_display "$exe" 2>&1); status=$?
  [ "$status" -eq 1 ] || fail "$program without a display exited $status, not 1"
  [ "$(wc -l <<<"$out")" -eq 1 ] || fail "$program without a display printed more than one line: $out"
  grep -q "needs a graphical display" <<<"$out" || fail "$program without a display printed: $out"

  out=$(no_display env DISPLAY=:97 "$exe" 2>&1); status=$?
  [ "$status" -eq 1 ] || fail "$program with an unreachable display exited $status, not 1"
  [ "$(wc -l <<<"$out")" -eq 1 ] || fail "$program with an unreachable display printed more than one line: $out"
  grep -q "DISPLAY=:97" <<<"$out" || fail "$program with an unreachable display printed: $out"
done
[ "$failures" -eq 0 ] && echo "command lines of $# programs: as expected"
exit $((failures > 0))
