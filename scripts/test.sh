#!/usr/bin/env bash
# Sets up the machine, builds from a clean tree and runs every test.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
export BUILD_DIR="${BUILD_DIR:-$here/build}"
rm -rf "$BUILD_DIR"
"$here/scripts/check-layers.sh"
"$here/scripts/build.sh"
exec "$here/scripts/ctest.sh" "$@"
