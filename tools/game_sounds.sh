#!/bin/bash
# Synthesises the demo game's sounds with sox (and lame for the music loop):
#   game_sounds.sh OUTPUT_FOLDER
# Short 16-bit mono WAV effects at 22050 Hz, the rolling sounds of the four materials,
# and a stereo MP3 loop for the menus. The same commands give the same files every run
# (sox's noise is seeded).
set -euo pipefail
out=${1:?usage: game_sounds.sh OUTPUT_FOLDER}
mkdir -p "$out"
fmt=(-r 22050 -c 1 -b 16)

effect() { local name=$1; shift; sox -R -n "${fmt[@]}" "$out/$name.wav" "$@"; }

effect click    synth 0.05 square 880 fade 0 0.05 0.04 vol 0.5
effect launch   synth 0.35 pinknoise band 900 600 fade 0 0.35 0.3 vol 0.8
effect hit_wood synth 0.12 brownnoise band 400 200 fade 0 0.12 0.1
effect hit_rock synth 0.15 brownnoise band 180 100 fade 0 0.15 0.12
effect break    synth 0.3 whitenoise band 1200 900 fade 0 0.3 0.25 vol 0.7
effect star     synth 0.25 sine 880:1760 fade 0 0.25 0.1 vol 0.6
effect won      synth 0.6 sine 523 sine 659 fade 0 0.6 0.3 vol 0.5
effect lost     synth 0.6 sine 330:220 fade 0 0.6 0.3 vol 0.5
for material in wood rock light snowball; do
  case $material in
    wood) band="250 150" ;; rock) band="120 80" ;; light) band="700 300" ;; snowball) band="500 400" ;;
  esac
  effect "${material}_rolling" synth 1.0 brownnoise band $band vol 0.4
done

# Four bars of a simple tune as the menu loop.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
notes=(262 330 392 330 294 349 440 349)
parts=()
for i in "${!notes[@]}"; do
  sox -R -n -r 44100 -c 2 -b 16 "$tmp/n$i.wav" synth 0.25 triangle "${notes[$i]}" fade 0 0.25 0.05 vol 0.3
  parts+=("$tmp/n$i.wav")
done
sox "${parts[@]}" "$tmp/loop.wav"
lame --quiet -b 96 "$tmp/loop.wav" "$out/music.mp3"
