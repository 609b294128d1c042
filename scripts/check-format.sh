#!/usr/bin/env bash
# Fails, naming the files, when a source file differs from what the
# repository's .clang-format makes of it. Fix with: scripts/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files 'launcher/*.cpp' 'launcher/*.h' 'simulator/*.cpp' 'simulator/*.h' \
                                  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
status=0
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f" >&2
    status=1
  fi
done
[ $status -eq 0 ] || echo "run scripts/check-format.sh --fix" >&2
exit $status
