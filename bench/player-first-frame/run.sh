#!/usr/bin/env bash
# Compares the player's time to the first frame with mpv's own on the same HTTP addresses:
# generates a clip and an HLS variant, serves them on loopback, and runs hyperfine on
#   player-first-frame URL            (our layer: create, show, play, first frame drawn)
#   mpv --vo=null --ao=null --frames=1 URL
# then the player's in-process figures over several runs.
#   run.sh BUILD_DIR
set -euo pipefail
build="${1:?usage: run.sh BUILD_DIR}"
bin="$build/bench/player-first-frame/player-first-frame"
work="$(mktemp -d)"
trap 'kill "$server" 2>/dev/null || true; rm -rf "$work"' EXIT

ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=640x360:rate=25 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -t 3 -c:v libx264 -preset ultrafast \
  -pix_fmt yuv420p -force_key_frames 'expr:gte(t,n_forced*2)' -c:a aac \
  -movflags +faststart "$work/clip.mp4"
mkdir "$work/hls"
ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc=size=640x360:rate=25 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -t 6 -c:v libx264 -preset ultrafast \
  -pix_fmt yuv420p -force_key_frames 'expr:gte(t,n_forced*2)' -c:a aac \
  -f hls -hls_time 2 -hls_playlist_type vod -hls_segment_filename "$work/hls/seg%d.ts" \
  "$work/hls/index.m3u8"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work" >/dev/null 2>&1 &
server=$!
until curl -sf "http://127.0.0.1:$port/clip.mp4" -o /dev/null; do sleep 0.1; done

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
for url in "http://127.0.0.1:$port/clip.mp4" "http://127.0.0.1:$port/hls/index.m3u8"; do
  echo "== $url"
  hyperfine --warmup 2 --runs 10 \
    "$bin $url" \
    "mpv --no-config --vo=null --ao=null --frames=1 $url"
  "$bin" --runs 10 "$url" | tail -1
done
