#!/usr/bin/env bash
# Builds the Debian packages into build/package/ (or $BUILD_DIR/package/) and checks them:
#   brantell_<version>_<arch>.deb        the application
#   brantell-demo_<version>_<arch>.deb   the demo service and the Cast receiver emulator
# lintian's findings are printed; the script fails on an error.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
# Only what goes into the packages; cpack installs what is built (CMAKE_SKIP_INSTALL_ALL_DEPENDENCY).
BUILD_TARGETS="brantell demo-service cast-receiver brantell_icons brantell_changelog" "$here/scripts/build.sh"
build="${BUILD_DIR:-$here/build}"
out="$build/package"
rm -rf "$out"
mkdir -p "$out"
(cd "$out" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null)
rm -rf "$out/_CPack_Packages"
debs=("$out"/*.deb)
lintian --fail-on error --suppress-tags no-manual-page "${debs[@]}"
for deb in "${debs[@]}"; do echo "$deb"; done
