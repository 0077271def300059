#!/bin/bash
# Seeds for the particle-system description reader: one description that reads
# and checks, and copies with a broken domain, vector and enumeration.
set -euo pipefail
out=$1
valid='systemmaxemissions = 4
systemrate = CONSTANT 1
systemstoptime = CONSTANT 2
systemlifetime = RANGE 3 5
emissionmaxparticles = 100
emissionrate = CONSTANT 10
emissionstoptime = CONSTANT 1
emissionlifetime = CONSTANT 2
emissionposition = SPHERE 0 0 0 1 2
particlealignedtousernormal = false
particleusernormal = 0 0 1
particlelifetime = CONSTANT 1
particlestartvelocity = BOX -1 -1 -1 1 1 1
particlestartposition = POINT 0 0 0
particlestartsize = CONSTANT 1
particleendsize = CONSTANT 2
particlestartalpha = CONSTANT 1
particleendalpha = CONSTANT 0
particlestartcolor = POINT 1 0.5 0
particleendcolor = POINT 0 0 0
particlespriteelasticity = CONSTANT 0
particlespriterotation = RANGE 0 6.28
particlespritestartrotationspeed = CONSTANT 0
particlespriteendrotationspeed = CONSTANT 0
gravity = -9.8
wind = 1 2 3
textureframerate = 10
textureframes = 16
textureanimation = LOOP
textureview = WORLDUP
emissionlimitkill = OLDEST
systemlimitkill = RANDOM
particleupdatealways = yes
texturename = spark.png
shadername = sprite-alpha'
printf '%s\n' "$valid" >"$out/valid"
printf '%s\n' "$valid" | sed 's/^systemrate = .*/systemrate = TRIANGLE_2D 1 2/' >"$out/short-domain"
printf '%s\n' "$valid" | sed 's/^wind = .*/wind = 1 x/' >"$out/short-vector"
printf '%s\n' "$valid" | sed 's/^textureview = .*/textureview = cameraup/' >"$out/enum-case"
printf '%s\n' "$valid" | sed 's/^textureframes = .*/textureframes = 15/' >"$out/frames"
