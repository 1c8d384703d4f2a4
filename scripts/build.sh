#!/usr/bin/env bash
# Configures and builds into build/ (or $BUILD_DIR); everything, or the targets in $BUILD_TARGETS.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$here/build}"
launcher=()
# ccache keyed on paths relative to the checkout, so another clone or worktree reuses the objects.
if command -v ccache >/dev/null 2>&1; then
  cc="env;CCACHE_BASEDIR=$here;CCACHE_NOHASHDIR=1;ccache"
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$cc" "-DCMAKE_C_COMPILER_LAUNCHER=$cc")
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
# shellcheck disable=SC2086 # a list of target names
cmake --build "$build" --parallel "$(nproc)" ${BUILD_TARGETS:+--target $BUILD_TARGETS}
