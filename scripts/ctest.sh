#!/usr/bin/env bash
# Runs ctest on an existing build ($BUILD_DIR or build/) inside a private session bus with an
# unlocked keyring, which gives the credential store a real Secret Service. Arguments go to ctest.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "${BUILD_DIR:-$here/build}"
exec dbus-run-session -- bash -c '
  export XDG_DATA_HOME="$(mktemp -d)" XDG_CONFIG_HOME="$(mktemp -d)" XDG_STATE_HOME="$(mktemp -d)"
  eval "$(printf "brantell\n" | gnome-keyring-daemon --unlock --components=secrets)"
  export GNOME_KEYRING_CONTROL
  ctest --output-on-failure --parallel 2 "$@"
' ctest "$@"
