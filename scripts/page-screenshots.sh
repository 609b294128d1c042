#!/usr/bin/env bash
# Every page of SatLauncher (logged in against an in-process SatSim on
# 127.0.0.1, free ports) and SatUpgrader's window, at the smallest window size
# and at 1600x1000, offscreen, into docs/screenshots/.
set -euo pipefail
build_dir=${1:-build/test}
top=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "$top" && cd "$build_dir" && pwd)
out="$top/docs/screenshots"
rm -rf "$out"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen SAT_SCREENSHOT_DIR="$out"
"$build_dir/tests/launcher_screenshots" --gtest_brief=1
"$build_dir/tests/upgrader/app/upgrader_screenshots" --gtest_brief=1
echo "$(ls "$out" | wc -l) pictures in docs/screenshots/"
