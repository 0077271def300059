#!/usr/bin/env python3
"""Writes the Lua texts of saves and levels that cost the reader its whole budget, and
honest ones at the text limit, for the hostile-content benchmark.

Usage: make_costly_texts.py OUT_FOLDER

Writes, as OUT_FOLDER/NAME.lua (plain text, as a save or level holds it once deciphered):

  costly-save          a save of under 200 bytes that builds a string of half a megabyte
                       and compares it with itself for ever: every comparison takes
                       milliseconds and no instruction limit ends it soon; only the
                       reader's clock does
  costly-level         the same work in a level, which names a world first
  padded-loop-save     a save whose text is a cheap endless loop behind a comment of
                       520 KB: a text this long may spend all that the saves read before
                       it left of the time and instructions they share
  counting-save        a save that counts the rounds of an endless loop of four
                       instructions in n: what n reached tells how many it was let run
  honest-save-1mb      a save of high scores just under the 1 MB text limit (lists of
                       small records, as a player's would grow)
  honest-level-1mb     a level of blocks just under the 1 MB text limit
  crowded-level        a level that runs at once but that the game's level check refuses:
                       one block more than a level may hold, in rows of forty

The benchmark writes the saves enciphered with the save key, and packs the levels as the
data folder's level and as the application-data copy of a downloaded level.
"""
import os
import sys

TEXT_LIMIT = 1 << 20
MARGIN = 1024

COSTLY = ("local a = '\\0' for i = 1, 19 do a = a .. a end\n"
          "while true do if a < a then end end\n")


def honest_save():
    # Lists of a thousand records: one table of all would be larger than the reader's
    # largest block, and so would the compiler's table of a text's distinct constants
    # when every record had a name of its own.
    lines = ["highscores = {\n"]
    size = len(lines[0])
    i = 0
    while size < TEXT_LIMIT - MARGIN:
        line = " { score = %d, stars = %d, name = 'Player %d' },\n" % (i * 37 % 1000, i % 4, i % 100)
        if i % 1000 == 0:
            line = ("}, " if i else "") + "{\n" + line
        lines.append(line)
        size += len(line)
        i += 1
    return "".join(lines) + "} }\n"


def honest_level():
    lines = ["theme = 'meadow'\nworld = {\n"]
    size = len(lines[0])
    i = 0
    while size < TEXT_LIMIT - MARGIN:
        line = " b%d = { definition = 'wood_1x1', x = %d.25, y = %d.5, angle = 0 },\n" % (i, 30 + i % 500, i // 500)
        lines.append(line)
        size += len(line)
        i += 1
    return "".join(lines) + "}\n"


PADDED_LOOP_BYTES = 520 * 1024


def padded_loop_save():
    loop = "while true do end\n"
    return "--" + "-" * (PADDED_LOOP_BYTES - len(loop) - 3) + "\n" + loop


MAX_LEVEL_OBJECTS = 256


def crowded_level():
    lines = ["theme = 'meadow'\nworld = {\n"]
    for i in range(MAX_LEVEL_OBJECTS + 1):
        lines.append(" b%d = { definition = 'wood_1x1', x = %d.5, y = %.2f },\n" % (i, 20 + i % 40, -0.65 - 1.3 * (i // 40)))
    return "".join(lines) + "}\n"


TEXTS = {
    "costly-save": lambda: COSTLY,
    "costly-level": lambda: "world = {}\n" + COSTLY,
    "padded-loop-save": padded_loop_save,
    "counting-save": lambda: "n = 0 while true do n = n + 1 end\n",
    "honest-save-1mb": honest_save,
    "honest-level-1mb": honest_level,
    "crowded-level": crowded_level,
}


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, make in TEXTS.items():
        with open(os.path.join(out, name + ".lua"), "w") as f:
            f.write(make())


if __name__ == "__main__":
    main()
