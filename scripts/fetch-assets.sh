#!/usr/bin/env bash
# Fetches the assets that are not Debian packages into .assets/ (ignored by git). Safe to run again.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
assets="$here/.assets"
mkdir -p "$assets/fonts"

# Titillium Web ships as TTF files in this npm package.
if ! ls "$assets/fonts"/TitilliumWeb_*.ttf >/dev/null 2>&1; then
  tmp="$(mktemp -d)"
  (cd "$tmp" && npm pack --silent @expo-google-fonts/titillium-web@0.4.1 >/dev/null && tar xzf ./*.tgz)
  find "$tmp/package" -name 'TitilliumWeb_*.ttf' -exec cp {} "$assets/fonts/" \;
  rm -rf "$tmp"
fi

# Test and demo media (video clips, HLS) are generated once with ffmpeg.
if [ -x "$here/tools/demo-service/make-media.sh" ]; then
  "$here/tools/demo-service/make-media.sh" "$assets/media"
fi
