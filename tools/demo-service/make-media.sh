#!/usr/bin/env bash
# Generates the demo and test media into OUTDIR: short H.264/AAC clips, an ad clip and an HLS
# variant of 6 s in 2 s segments. Files that already exist are kept, so running it again is cheap.
#   make-media.sh OUTDIR
set -euo pipefail
out="${1:?usage: make-media.sh OUTDIR}"
mkdir -p "$out/hls"

encode() { # encode NAME DURATION VIDEO-SOURCE FREQUENCY [EXTRA...]
  local name="$1" duration="$2" source="$3" freq="$4"; shift 4
  [ -s "$out/$name" ] && return 0
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "$source=size=320x180:rate=25:duration=$duration" \
    -f lavfi -i "sine=frequency=$freq:sample_rate=44100:duration=$duration" \
    -c:v libx264 -preset ultrafast -profile:v baseline -pix_fmt yuv420p \
    -force_key_frames 'expr:gte(t,n_forced*2)' \
    -c:a aac -b:a 64k -ac 2 -shortest "$@" "$out/$name.tmp.${name##*.}"
  mv "$out/$name.tmp.${name##*.}" "$out/$name"
}

encode clip1.mp4 3 testsrc 440 -movflags +faststart
encode clip2.mp4 2 testsrc2 660 -movflags +faststart
encode clip3.mp4 3 smptebars 880 -movflags +faststart
encode ad.mp4 3 rgbtestsrc 1000 -movflags +faststart

# The playlist is written last, so its presence means the segments are complete.
if [ ! -s "$out/hls/index.m3u8" ]; then
  rm -f "$out"/hls/*
  ffmpeg -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc=size=320x180:rate=25:duration=6" \
    -f lavfi -i "sine=frequency=520:sample_rate=44100:duration=6" \
    -c:v libx264 -preset ultrafast -profile:v baseline -pix_fmt yuv420p \
    -force_key_frames 'expr:gte(t,n_forced*2)' -c:a aac -b:a 64k -ac 2 -shortest \
    -f hls -hls_time 2 -hls_playlist_type vod -hls_segment_filename "$out/hls/segment%d.ts" \
    "$out/hls/index.tmp.m3u8"
  mv "$out/hls/index.tmp.m3u8" "$out/hls/index.m3u8"
fi
