#!/usr/bin/env bash
# Runs a command against a throwaway GNOME Keyring on a private session bus,
# so a test can use a real Secret Service without touching the user's own.
set -euo pipefail
if [ -z "${SAT_KEYRING_BUS:-}" ]; then
  SAT_KEYRING_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/data" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
eval "$(printf 'keyring-test' | gnome-keyring-daemon --unlock --components=secrets --daemonize)"
"$@"
