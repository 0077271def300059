#!/bin/bash
# Writes a short MP3 of a sine tone for the audio tests and fuzz seeds:
#   make-test-mp3.sh OUT.mp3 SECONDS CHANNELS RATE [FREQUENCY]
# sox makes the tone as a WAV beside the output, lame encodes it.
set -euo pipefail
readonly out=$1 seconds=$2 channels=$3 rate=$4 frequency=${5:-440}
readonly wav="$out.tone.wav"
trap 'rm -f "$wav"' EXIT
sox -R -q -n -r "$rate" -c "$channels" -b 16 "$wav" synth "$seconds" sine "$frequency" vol 0.5
lame --quiet -b 128 "$wav" "$out"
