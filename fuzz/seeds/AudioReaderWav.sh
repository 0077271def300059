#!/bin/bash
# Seeds for the WAV reader: small PCM files of each width and channel count.
set -euo pipefail
readonly out=$1
mkdir -p "$out"
for channels in 1 2; do
  for bits in 8 16; do
    sox -q -n -r 8000 -c "$channels" -b "$bits" "$out/seed-$channels-$bits.wav" synth 0.01 sine 440
  done
done
