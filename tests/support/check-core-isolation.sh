#!/usr/bin/env bash
# The headless core stays headless: its test binary links no QtWidgets, and no
# core source reaches out of its folders by a relative path.
set -euo pipefail
binary=$1
source_root=$2
status=0
if ldd "$binary" | grep -q 'libQt6Widgets'; then
  echo "FAIL: $binary links QtWidgets" >&2
  status=1
fi
for folder in core data ibproto link session util pages/messaging/codec pages/network/conf transfer/file; do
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
