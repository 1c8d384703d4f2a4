#!/usr/bin/env bash
# Sets up, builds, starts the local demo service and runs the application against it.
#   scripts/run.sh [--form tablet|phone]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
build="${BUILD_DIR:-$here/build}"
state="$(mktemp -d)"
cleanup() { [ -n "${svc:-}" ] && kill "$svc" 2>/dev/null; wait 2>/dev/null; rm -rf "$state"; }
trap cleanup EXIT INT TERM

"$build/tools/demo-service/demo-service" --port 0 --request-log "$state/requests.log" \
  --client-config "$state/brantell.ini" > "$state/service.out" 2>&1 &
svc=$!
for _ in $(seq 100); do grep -q '^listening on ' "$state/service.out" && break; sleep 0.1; done
grep '^listening on ' "$state/service.out" || { cat "$state/service.out"; exit 1; }

if [ -x "$build/src/brantell" ]; then
  "$build/src/brantell" --config "$state/brantell.ini" "$@"
else
  echo "The application window is not built yet; the demo service runs until Ctrl-C."
  echo "Request log: $state/requests.log"
  wait "$svc"
fi
