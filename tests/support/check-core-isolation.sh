#!/usr/bin/env bash
# The headless core stays headless: its test binary links no QtWidgets, and no
# core source reaches out of its folders by a relative path.
set -euo pipefail
# Usage: check-core-isolation.sh BINARY SOURCE_ROOT CORE_FOLDER...
binary=$1
source_root=$2
shift 2
if [ $# -eq 0 ]; then
  echo "FAIL: no core folders given" >&2
  exit 1
fi
status=0
if ldd "$binary" | grep -q 'libQt6Widgets'; then
  echo "FAIL: $binary links QtWidgets" >&2
  status=1
fi
for folder in "$@"; do
  if [ ! -d "$source_root/$folder" ]; then
    echo "FAIL: core folder $folder does not exist" >&2
    status=1
    continue
  fi
  if grep -rnE '#include\s+"\.\./' "$source_root/$folder"; then
    echo "FAIL: a source in $folder includes by a relative path" >&2
    status=1
  fi
  if grep -rnE '#include\s+<Qt(Widgets|Gui)|#include\s+<Q(Widget|Dialog|MessageBox|Application)>' "$source_root/$folder"; then
    echo "FAIL: a source in $folder includes a GUI header" >&2
    status=1
  fi
done
exit $status
