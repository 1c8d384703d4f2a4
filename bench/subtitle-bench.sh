#!/usr/bin/env bash
# Compares the subtitle engine (tools/subtitle-dump) with ffmpeg reading the same generated SRT
# file. The two run in turn (A B A B ...) after a warm-up each, so a machine whose speed drifts
# slows both alike; every run's wall time, CPU time and peak memory come from /usr/bin/time,
# and the ratios A/B are taken pair by pair. Quote the medians.
#   bench/subtitle-bench.sh [BUILD_DIR] [CUES]      (defaults: build, 200000; RUNS=5)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(realpath "${1:-$here/build}")"
cues="${2:-200000}"
runs="${RUNS:-5}"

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

a=("$dump" "$file")
b=(ffmpeg -v error -i "$file" -map 0 -c copy -f null -)
# One run: "wall user sys peakKiB", its output thrown away.
measure() { /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >/dev/null && cat "$work/time"; }
measure "${a[@]}" >/dev/null
measure "${b[@]}" >/dev/null
for ((i = 0; i < runs; i++)); do
  echo "$(measure "${a[@]}") $(measure "${b[@]}")"
done >"$work/runs"

awk -v runs="$runs" '
  function median(values, n,   i, j, t) {
    for (i = 2; i <= n; i++)
      for (j = i; j > 1 && values[j - 1] > values[j]; j--) { t = values[j]; values[j] = values[j - 1]; values[j - 1] = t }
    return n % 2 ? values[(n + 1) / 2] : (values[n / 2] + values[n / 2 + 1]) / 2
  }
  {
    aw[NR] = $1; ac[NR] = $2 + $3; am[NR] = $4 / 1024
    bw[NR] = $5; bc[NR] = $6 + $7; bm[NR] = $8 / 1024
    rw[NR] = $5 > 0 ? $1 / $5 : 0; rc[NR] = $6 + $7 > 0 ? ($2 + $3) / ($6 + $7) : 0; rm[NR] = $4 / $8
    printf "run %d: subtitle-dump %.2f s wall, %.2f s cpu, %.1f MiB | ffmpeg %.2f s wall, %.2f s cpu, %.1f MiB\n", NR, $1, $2 + $3, $4 / 1024, $5, $6 + $7, $8 / 1024
  }
  END {
    printf "median of %d       wall s   cpu s   peak MiB\n", runs
    printf "subtitle-dump   %8.2f %7.2f %10.1f\n", median(aw, NR), median(ac, NR), median(am, NR)
    printf "ffmpeg          %8.2f %7.2f %10.1f\n", median(bw, NR), median(bc, NR), median(bm, NR)
    printf "ratio (pairs)   %8.2f %7.2f %10.2f\n", median(rw, NR), median(rc, NR), median(rm, NR)
  }' "$work/runs"
