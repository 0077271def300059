#!/bin/bash
# Seeds for the MP3 reader: short tones in mono and stereo.
set -euo pipefail
readonly out=$1
readonly tools=$(cd "$(dirname "$0")/../../tools" && pwd)
mkdir -p "$out"
"$tools/make-test-mp3.sh" "$out/seed-mono.mp3" 0.05 1 22050
"$tools/make-test-mp3.sh" "$out/seed-stereo.mp3" 0.05 2 44100
