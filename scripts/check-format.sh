#!/usr/bin/env bash
# Fails, naming the files and lines, when a source file differs from what the
# repository's .clang-format makes of it. Fix with: scripts/check-format.sh --fix
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files --cached --others --exclude-standard 'launcher/*.cpp' 'launcher/*.h' 'upgrader/*.cpp' 'upgrader/*.h' 'simulator/*.cpp' 'simulator/*.h' 'common/*.cpp' 'common/*.h' 'satctl/*.cpp' 'satctl/*.h' \
                                  'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' 'fuzz/*.cpp' 'fuzz/*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
# One run over every file: clang-format names each file and line it would change.
if ! clang-format --dry-run --Werror "${files[@]}"; then
  echo "run scripts/check-format.sh --fix" >&2
  exit 1
fi
