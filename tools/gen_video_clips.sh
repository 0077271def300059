#!/bin/bash
# Clips for the video player's tests, made with GStreamer's own test sources:
#   blue.ogv    a solid blue Theora video, 64x32, 10 frames at 10 per second
#   audio.ogg   a Vorbis tone without any picture
#   text.ogv    plain text under a video file's name
#   cut.ogv     a noisy clip broken off half way, as a partial download leaves it
set -euo pipefail
out=$1
mkdir -p "$out"
gst-launch-1.0 -q videotestsrc pattern=blue num-buffers=10 \
  ! video/x-raw,width=64,height=32,framerate=10/1 ! theoraenc ! oggmux ! filesink location="$out/blue.ogv"
gst-launch-1.0 -q audiotestsrc num-buffers=10 ! audioconvert ! vorbisenc ! oggmux ! filesink location="$out/audio.ogg"
printf 'this is not a video\n' >"$out/text.ogv"
gst-launch-1.0 -q videotestsrc pattern=snow num-buffers=20 \
  ! video/x-raw,width=64,height=32,framerate=10/1 ! theoraenc ! oggmux ! filesink location="$out/snow.ogv"
head -c $(( $(stat -c %s "$out/snow.ogv") / 2 )) "$out/snow.ogv" >"$out/cut.ogv"
rm "$out/snow.ogv"
