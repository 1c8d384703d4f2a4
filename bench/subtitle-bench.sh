#!/usr/bin/env bash
# Compares the subtitle engine (tools/subtitle-dump) with ffmpeg reading the same generated SRT
# file, side by side with hyperfine, and reports each one's peak memory (/usr/bin/time -v).
#   bench/subtitle-bench.sh [BUILD_DIR] [CUES]      (defaults: build, 200000)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
cues="${2:-200000}"
runs="${RUNS:-10}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --build "$build" --target subtitle-dump subtitle-bench-gen >"$work/build.log" 2>&1 \
  || { cat "$work/build.log" >&2; exit 1; }
dump="$build/tools/subtitle-dump/subtitle-dump"
file="$work/bench.srt"
"$build/bench/subtitle-bench-gen" "$cues" "$file"
echo "file: $cues cues, $(du -h "$file" | cut -f1)"

# Both must really read the file, or the comparison means nothing.
frames="$("$dump" "$file" 2>/dev/null | sed -n 1p)"
echo "subtitle-dump: $frames"
[[ "$frames" == *"\"frames\":$cues}"* ]] || { echo "subtitle-dump did not read every cue" >&2; exit 1; }
ffmpeg -v error -i "$file" -map 0 -c copy -f null - || { echo "ffmpeg failed" >&2; exit 1; }

hyperfine --warmup 1 --runs "$runs" -N \
  -n subtitle-dump "$dump $file" \
  -n ffmpeg "ffmpeg -v error -i $file -map 0 -c copy -f null -"

peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ {print $2}'; }
echo "peak memory subtitle-dump: $(peak "$dump" "$file") KiB"
echo "peak memory ffmpeg:        $(peak ffmpeg -v error -i "$file" -map 0 -c copy -f null -) KiB"
