#!/usr/bin/env bash
# Checks the Debian package in the given build folder: lintian without
# errors, the files an installed system needs, and the programs answering
# --help and --version from an unpacked copy without a display.
set -euo pipefail
build_dir=${1:-build/package}
shopt -s nullglob
debs=("$build_dir"/sattools_*.deb)
[ "${#debs[@]}" -eq 1 ] || { echo "check-package: expected one sattools_*.deb in $build_dir, found ${#debs[@]}" >&2; exit 1; }
deb=${debs[0]}
echo "Package: $deb"

lintian --fail-on error --tag-display-limit 0 "$deb"

listing=$(dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#')
expected=(
  /usr/bin/SatLauncher /usr/bin/SatUpgrader /usr/bin/SatSim /usr/bin/satctl
  /usr/share/applications/satlauncher.desktop /usr/share/applications/satupgrader.desktop
  /usr/share/icons/hicolor/scalable/apps/satlauncher.svg /usr/share/icons/hicolor/scalable/apps/satupgrader.svg
  /usr/share/icons/hicolor/48x48/apps/satlauncher.png /usr/share/icons/hicolor/256x256/apps/satupgrader.png
  /usr/share/doc/sattools/README.md /usr/share/doc/sattools/copyright
  /usr/share/doc/sattools/changelog.gz /usr/share/man/man1/SatLauncher.1.gz
  /usr/lib/systemd/user/satctl-exporter.service /usr/share/sattools/grafana/grafana-sattools-fleet.json
)
missing=0
for path in "${expected[@]}"; do
  grep -qx -- "$path" <<<"$listing" || { echo "check-package: $path is not in the package" >&2; missing=1; }
done
[ "$missing" -eq 0 ]
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libcurl4 libsodium23 libsecret-1-0 libprometheus-cpp-pull; do
  grep -q "$library" <<<"$depends" || { echo "check-package: Depends lacks $library: $depends" >&2; exit 1; }
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
for program in SatLauncher SatUpgrader SatSim satctl; do
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --help | grep -q "^Usage: $program"
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --version | grep -qx "$program [0-9.]*"
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$root/usr/bin/$program" --no-such-option 2>/dev/null || status=$?
  [ "$status" -eq 2 ] || { echo "check-package: $program --no-such-option exited $status, not 2" >&2; exit 1; }
done
echo "check-package: lintian clean of errors, $(wc -l <<<"$listing") entries, programs answer --help and --version"
