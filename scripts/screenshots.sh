#!/usr/bin/env bash
# Takes screenshots of the built application against the demo service on a private X server.
#   scripts/screenshots.sh store [OUTDIR]    the launcher-store pictures (tablet, 1024 × 768):
#                                            browse.png and video.png, into OUTDIR (default
#                                            resources/desktop/screenshots)
#   scripts/screenshots.sh desktop [OUTDIR]  both forms on a 1920 × 1080 screen with a window
#                                            manager: maximized, full screen (F11), and at
#                                            QT_SCALE_FACTOR=2; into OUTDIR (default
#                                            build/screenshots); also checks that the window keeps
#                                            its X11 id when the first video opens
# Every picture shows a screen after its content arrived (the first row painted, the video
# playing), so a look at them shows what a viewer sees.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-store}"
build="${BUILD_DIR:-$here/build}"
case "$mode" in
  store) out="${2:-$here/resources/desktop/screenshots}" ;;
  desktop) out="${2:-$build/screenshots}" ;;
  *) echo "usage: $0 store|desktop [OUTDIR]" >&2; exit 2 ;;
esac
mkdir -p "$out"
state="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT

wait_for() { # SECONDS COMMAND...: polls COMMAND every 0.1 s
  local limit=$(($1 * 10)); shift
  for _ in $(seq "$limit"); do "$@" && return 0; sleep 0.1; done
  return 1
}

start_service() {
  "$build/tools/demo-service/demo-service" --port 0 --request-log "$state/requests.log" \
    --client-config "$state/brantell.ini" >"$state/service.out" 2>&1 &
  pids+=($!)
  wait_for 10 grep -q '^listening on ' "$state/service.out"
}

start_display() { # WIDTHxHEIGHT [wm]
  local display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 "$1x24" -nolisten tcp >"$state/xvfb.out" 2>&1 &
  pids+=($!)
  export DISPLAY="$display"
  wait_for 10 xdpyinfo >/dev/null 2>&1
  if [ "${2:-}" = wm ]; then
    openbox >"$state/wm.out" 2>&1 &
    pids+=($!)
    sleep 1
  fi
}

# Starts the application (arguments are its own) with a fresh state, passes the login offer of a
# first start, and waits for the rows' pictures; sets app and window.
start_app() {
  rm -rf "$state/home" && mkdir -p "$state/home"
  XDG_CONFIG_HOME="$state/home/config" XDG_STATE_HOME="$state/home/state" \
    "$build/src/brantell" --config "$state/brantell.ini" "$@" >"$state/app.out" 2>&1 &
  app=$!
  pids+=("$app")
  window="$(xdotool search --sync --onlyvisible --pid "$app" | tail -n 1)"
  sleep 3
  tap "$skip_x" "$skip_y"
  sleep 3
}
stop_app() { kill "$app"; wait "$app" 2>/dev/null || true; }

shot() { import -window "${shot_window:-root}" "$out/$1.png"; echo "$out/$1.png"; }

# A click as a hand gives it: press, a pause, release; at form points scaled to the window.
tap() { # X Y (in the form's points)
  local geometry zoom
  geometry="$(xdotool getwindowgeometry --shell "$window")"
  eval "$geometry"
  zoom="$(echo "$WIDTH $HEIGHT $form_w $form_h" | awk '{z=$1/$3; if ($2/$4 < z) z=$2/$4; print z}')"
  read -r x y < <(echo "$1 $2 $zoom $WIDTH $HEIGHT $form_w $form_h" |
    awk '{printf "%d %d\n", ($4-$6*$3)/2 + $1*$3, ($5-$7*$3)/2 + $2*$3}')
  xdotool mousemove --window "$window" "$x" "$y" mousedown 1 sleep 0.15 mouseup 1
}

# Opens the first teaser of the first row and waits for its video to play (after any ad).
open_first_video() {
  local before
  before="$(grep -c '/media/' "$state/requests.log" || true)"
  tap "$tile_x" "$tile_y"
  wait_for 30 bash -c "[ \"\$(grep -c '/media/' '$state/requests.log')\" -gt $before ]"
  sleep 3 # playing, with the controls and the information still up
}

# The form's size, its login offer's way out and the first tile of the first row, in points.
use_form() {
  if [ "$1" = phone ]; then
    form_w=320 form_h=568 skip_x=28 skip_y=22 tile_x=160 tile_y=270
  else
    form_w=1024 form_h=768 skip_x=662 skip_y=224 tile_x=128 tile_y=245
  fi
}

"$here/scripts/setup.sh" >/dev/null
BUILD_TARGETS="brantell demo-service" "$here/scripts/build.sh"
start_service

if [ "$mode" = store ]; then
  # Room for the whole form: the pictures are of the window alone, at its own size.
  start_display 1280x1024
  use_form tablet
  start_app
  shot_window="$window"
  shot browse
  open_first_video
  shot video
  exit 0
fi

start_display 1920x1080 wm
# The window-id check below is about an OpenGL video surface joining the window; without a GPU
# the application would choose its software renderer, so ask for OpenGL.
export BRANTELL_VIDEO_OUTPUT=opengl
for form in tablet phone; do
  use_form "$form"
  start_app --form "$form"
  wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
  sleep 2
  shot "$form-maximized"
  first_id="$window"
  open_first_video
  now_id="$(xdotool search --onlyvisible --pid "$app" | tail -n 1)"
  [ "$now_id" = "$first_id" ] || { echo "the window was made anew when the video opened: $first_id → $now_id" >&2; exit 1; }
  shot "$form-maximized-video"
  xdotool windowactivate --sync "$window" key F11
  sleep 2
  shot "$form-fullscreen-video"
  stop_app
  QT_SCALE_FACTOR=2 start_app --form "$form"
  shot "$form-scale2"
  stop_app
done
