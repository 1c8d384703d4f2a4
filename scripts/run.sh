#!/usr/bin/env bash
# Sets up, builds, starts the local demo service and runs the application against it.
#   scripts/run.sh [--form tablet|phone]
#   CAST_RECEIVER=1 scripts/run.sh   also starts the cast receiver emulator and lists it
# Closing the window (or Ctrl-C, or SIGTERM to this script) quits the application and stops the
# demo service; nothing is left running.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
build="${BUILD_DIR:-$here/build}"
state="$(mktemp -d)"
cleanup() {
  # Either may be gone already (a signal to the whole process group).
  [ -n "${app:-}" ] && kill "$app" 2>/dev/null || true
  [ -n "${svc:-}" ] && kill "$svc" 2>/dev/null || true
  [ -n "${rcv:-}" ] && kill "$rcv" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$build/tools/demo-service/demo-service" --port 0 --request-log "$state/requests.log" \
  --client-config "$state/brantell.ini" > "$state/service.out" 2>&1 &
svc=$!
for _ in $(seq 100); do grep -q '^listening on ' "$state/service.out" && break; sleep 0.1; done
grep '^listening on ' "$state/service.out" || { cat "$state/service.out"; exit 1; }

if [ "${CAST_RECEIVER:-0}" = 1 ]; then
  "$build/tools/cast-receiver/cast-receiver" --port 0 --no-avahi > "$state/receiver.out" 2>&1 &
  rcv=$!
  for _ in $(seq 100); do grep -q '^listening on ' "$state/receiver.out" && break; sleep 0.1; done
  receiver="$(sed -n 's/^listening on //p' "$state/receiver.out")"
  [ -n "$receiver" ] || { cat "$state/receiver.out"; exit 1; }
  echo "cast receiver emulator on $receiver (its output: $state/receiver.out)"
  # The demo service's settings name the receiver application id; add the listed receiver.
  sed -i "/^\[cast\]/a receivers=$receiver" "$state/brantell.ini"
fi

if [ -x "$build/src/brantell" ]; then
  # In the background, so a signal to this script reaches the traps at once; the EXIT trap
  # then asks the application to quit.
  "$build/src/brantell" --config "$state/brantell.ini" "$@" &
  app=$!
  status=0
  wait "$app" || status=$?
  app=
  exit "$status"
else
  echo "The application window is not built yet; the demo service runs until Ctrl-C."
  echo "Request log: $state/requests.log"
  wait "$svc"
fi
