#!/bin/bash
# Builds a game's data folder from its content sources:
#   build_game_content.sh CONTENT_FOLDER DATA_FOLDER WORK_FOLDER
#
# CONTENT_FOLDER holds scripts/ (Lua text, any depth), and may hold levels/ (Lua text in the
# level-editor form) and texts/ (one LOCALE.txt text table a language). The pictures, the
# font and the sounds are made here by the repo's tools. Scripts and levels are packed as
# content files under the content key; everything is then put into bundle files with
# their index in DATA_FOLDER.
#
# Every script and level is first compiled by a Lua 5.1 compiler (LUAC, by default luac5.1
# on the PATH; the build passes its own, luac51): one that does not compile stops the build
# with its file and line, before anything is made.
#
# Every level is then read as the game reads it and run through the game's own level check
# (scripts/levelcheck.lua, by LEVELCHECK: the build passes its qo-levelcheck): a level the
# game would refuse stops the build with one line, its file and the reason; the check's
# advice on a level it passes (blocks that jump apart as the level opens) is told as a
# warning. Content without a level check is not checked.
#
# The key file DATA_FOLDER/gamekeys.bin (content key, then save key; 64 random bytes) is
# made the first time and kept afterwards, so that saves written with it stay readable
# across rebuilds. A game that ships makes its own key file once, the same way, and keeps
# it out of version control.
set -euo pipefail
content=${1:?usage: build_game_content.sh CONTENT_FOLDER DATA_FOLDER WORK_FOLDER}
data=${2:?usage: build_game_content.sh CONTENT_FOLDER DATA_FOLDER WORK_FOLDER}
work=${3:?usage: build_game_content.sh CONTENT_FOLDER DATA_FOLDER WORK_FOLDER}
tools=$(cd "$(dirname "$0")" && pwd)
python=${PYTHON:-python3}
# The content tools are run, not installed: no compiled copies of them in the source tree.
export PYTHONDONTWRITEBYTECODE=1
font=${GAME_FONT:-/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf}

[ -d "$content/scripts" ] || { echo "build_game_content: $content/scripts is missing" >&2; exit 1; }
[ -f "$font" ] || { echo "build_game_content: font $font is missing (package fonts-dejavu-core)" >&2; exit 1; }

# Scripts and levels that do not compile would only fail in the player's game.
luac=${LUAC:-$(command -v luac5.1 || true)}
[ -n "$luac" ] || { echo "build_game_content: no Lua 5.1 compiler to check the scripts: set LUAC (the build's luac51) or install luac5.1" >&2; exit 1; }
# The compiler runs in the content folder, so that it names a file as every other line
# here does (levels/level1.lua), not by the path of the author's folder.
case $luac in /*) ;; */*) luac=$PWD/$luac ;; esac
broken=0
for folder in scripts levels; do
  [ -d "$content/$folder" ] || continue
  while read -r rel; do
    if ! problem=$(cd "$content" && "$luac" -p -o /dev/null "$folder/$rel" 2>&1); then
      problem=${problem#*luac*: }
      case $problem in
        "$folder/$rel":*) problem="line ${problem#"$folder/$rel":}" ;;
      esac
      echo "build_game_content: $folder/$rel does not compile: $problem" >&2
      broken=1
    fi
  done < <(cd "$content/$folder" && find . -name '*.lua' -print | sed 's#^\./##' | sort)
done
[ "$broken" = 0 ] || exit 1

# Levels the game's own check refuses would only fail when the player opens them.
if [ -d "$content/levels" ] && [ -f "$content/scripts/levelcheck.lua" ]; then
  levelcheck=${LEVELCHECK:-}
  [ -n "$levelcheck" ] || { echo "build_game_content: no level checker to run the game's level check: set LEVELCHECK (the build's qo-levelcheck)" >&2; exit 1; }
  mapfile -t levels < <(cd "$content" && find levels -name '*.lua' -print | sort)
  if [ "${#levels[@]}" -gt 0 ]; then
    "$levelcheck" "$content" "${levels[@]}" 2>&1 >/dev/null | sed 's/^/build_game_content: /' >&2
  fi
fi

stage=$work/stage
rm -rf "$stage" "$work/art"
mkdir -p "$stage/images" "$stage/fonts" "$stage/audio" "$stage/localization" "$stage/scripts" \
         "$stage/levels" "$data" "$work/art"

keys=$data/gamekeys.bin
if [ ! -s "$keys" ]; then
  (umask 077 && head -c 64 /dev/urandom > "$keys.new" && mv "$keys.new" "$keys")
fi

# Pictures: sprite sheets drawn by a script, a font rasterised from the system's font.
"$python" "$tools/game_art.py" "$work/art"
for sprites in "$work/art"/*.sprites; do
  name=$(basename "$sprites" .sprites)
  cp "$work/art/$name.png" "$stage/images/$name.png"
  "$python" "$tools/qo3d.py" sheet "$stage/images/$name.qo3d" "$stage/images/$name.png" "$sprites"
done
"$python" "$tools/game_font.py" "$font" 24 "$work/art" font
cp "$work/art/font.png" "$stage/fonts/font.png"
"$python" "$tools/qo3d.py" font "$stage/fonts/font.qo3d" "$stage/fonts/font.png" "$work/art/font.glyphs"

# Sounds.
bash "$tools/game_sounds.sh" "$stage/audio"

# Texts: every language of texts/ in one text table.
if [ -d "$content/texts" ]; then
  locales=()
  for table in "$content/texts"/*.txt; do
    locales+=("$(basename "$table" .txt)=$table")
  done
  "$python" "$tools/qo3d.py" text "$stage/localization/TEXTS_BASIC.qo3d" "${locales[@]}"
fi

# Scripts and levels as content files.
pack_folder() {
  local from=$1 to=$2
  [ -d "$from" ] || return 0
  (cd "$from" && find . -name '*.lua' -print) | sort | while read -r rel; do
    mkdir -p "$(dirname "$to/$rel")"
    "$python" "$tools/content.py" pack "$keys" "$from/$rel" "$to/$rel"
  done
}
pack_folder "$content/scripts" "$stage/scripts"
pack_folder "$content/levels" "$stage/levels"

# The data folder: the key file, the bundles and their index.
rm -f "$data"/bundle*.bin "$data/bundleIndex.idx"
"$python" "$tools/content.py" bundle "$stage" "$data"
