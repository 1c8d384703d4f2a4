#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ (or $BUILD_DIR): the targets and the
# libraries they use, nothing else. Then runs each target, one at a time and at the lowest
# priority, on its seed corpus for SECONDS (default 60) under AddressSanitizer and
# UndefinedBehaviorSanitizer, and prints a table of runs, coverage and findings.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# Exits non-zero when a target crashed, leaked, timed out or ran out of memory; the table names
# the reproducer (replay it with build-fuzz/fuzz/TARGET FILE). Inputs that add coverage are
# kept in build-fuzz/corpus/TARGET, so a later run goes on from there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
all=(fuzz_vast_parser fuzz_model_json fuzz_settings_file fuzz_search_filters
     fuzz_srt_parser fuzz_sami_parser fuzz_subtitle_decode fuzz_cast_frame)
targets=("${all[@]}")
[ $# -eq 0 ] || targets=("$@")
build="${BUILD_DIR:-$here/build-fuzz}"

"$here/scripts/setup.sh"
launcher=()
if command -v ccache >/dev/null 2>&1; then
  cc="env;CCACHE_BASEDIR=$here;CCACHE_NOHASHDIR=1;ccache"
  launcher=("-DCMAKE_CXX_COMPILER_LAUNCHER=$cc" "-DCMAKE_C_COMPILER_LAUNCHER=$cc")
fi
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBRANTELL_FUZZ=ON -DBRANTELL_TESTS=OFF -DBRANTELL_SANITIZE=OFF "${launcher[@]}" >/dev/null
nice -n 10 cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

# Qt keeps process-lifetime allocations in reachable places only, so leak checking stays on.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export QT_QPA_PLATFORM=offscreen

failed=0
rows=()
for target in "${targets[@]}"; do
  seeds="$here/fuzz/corpus/$target"
  corpus="$build/corpus/$target"
  findings="$build/findings/$target"
  log="$build/logs/$target.log"
  mkdir -p "$corpus" "$findings" "$(dirname "$log")"
  status=0
  (cd "$findings" && nice -n 19 "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
      "$corpus" "$seeds") >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  coverage="$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)"
  # A slow unit is only slow (on a busy machine, often not even that); a hang fails by -timeout.
  reproducer="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | grep -v '/slow-unit-' | tail -n 1 || true)"
  if [ "$status" -ne 0 ] || [ -n "$reproducer" ]; then
    failed=1
    kind="$(grep -o -m1 -E 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer): [a-z-]+|runtime error|invariant broken: .*' \
      "$log" || echo "exit $status")"
    finding="$kind: ${reproducer:-see $log}"
  else
    finding="none"
  fi
  rows+=("$(printf '%-22s %12s %8s  %s' "$target" "${runs:-?}" "${coverage:-?}" "$finding")")
done

printf '%-22s %12s %8s  %s\n' target runs coverage findings
printf '%s\n' "${rows[@]}"
[ "$failed" -eq 0 ] || echo "logs: $build/logs" >&2
exit "$failed"
