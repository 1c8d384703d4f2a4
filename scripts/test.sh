#!/usr/bin/env bash
# Sets up the machine, builds from a clean tree and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
export BUILD_DIR="${BUILD_DIR:-$here/build}"
rm -rf "$BUILD_DIR"
"$here/scripts/build.sh"
cd "$BUILD_DIR"
# A private session bus with an unlocked keyring gives the credential store a real Secret Service.
exec dbus-run-session -- bash -c '
  export XDG_DATA_HOME="$(mktemp -d)" XDG_CONFIG_HOME="$(mktemp -d)" XDG_STATE_HOME="$(mktemp -d)"
  eval "$(printf "brantell\n" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  ctest --output-on-failure --parallel 2 "$@"
' ctest "$@"
