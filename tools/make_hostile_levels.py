#!/usr/bin/env python3
"""Writes level texts of many blocks, for the level check's tests, fuzz seeds and benchmark.

Usage: make_hostile_levels.py OUT_FOLDER [NAME...]

Without names every level below is written for N = 250, 500, 1000, 2000 and 16384, and
packed-256, as OUT_FOLDER/NAME.lua (plain level text, as a level file holds it once
deciphered):

  blocks-N-overlapping  N blocks of one unit, every one in the same place (x 30, y 0.5):
                        every pair of them overlaps, so every pair is a contact; about a
                        hundred bytes of text whatever N
  blocks-N-apart        N blocks of one unit on a grid, a unit and a half apart: none
                        touches another when the level starts; a loop too, of about two
                        hundred bytes
  packed-N              N blocks of one unit in rows on the ground, each overlapping its
                        neighbours by 0.04 units (within the check's tolerance), and N
                        hinges between neighbours that let them collide: the most a level
                        may hold, as crowded as the check lets it be

Levels of joints, written only when named (the benchmark's joint rows):

  joints-nan-chain      256 blocks a unit and a half apart (none touching), chained by 255
                        hinges whose anchor is x1 = 0/0: not a number
  joints-huge-motors    the same chain with finite hinges whose motors are as fast and as
                        strong as a float holds (motorSpeed and maxTorque 3e38)
  joints-driven-sliders the same chain of sliders along x, each driven by its motor at 1 unit
                        a second with the game's default force: the solver's numbers stop
                        being finite within a few seconds
  joints-distance-hub   255 blocks apart from each other, each held to one hub block by a
                        rigid distance joint (frequency 0): they fall into one heap under it
  joints-strong-hub     the hub above, its blocks unbreakable (strength 1e6), each rod of the
                        length a joint of an unknown coordinate kind gets (1): one heap at once
  joints-far-sliders    the chain of crossed sliders below with limits in order that hold each
                        pair 89 to 90 units apart along x, where it stands 1.5 apart: one heap
  destroy-links-one-name two destroy links of one name on a block that breaks at once
  joints-crossed-sliders
                        the chain of sliders along x on blocks of strength 1e6, their motors at
                        rest, each with its limit on and its lower limit 90 above its upper
                        limit -90: the physics asserts the order and, unchecked, leaves finite
                        numbers within half a second
  joints-crossed-sliders-1
                        the same with limits 1 and -1
  joints-self-hinge     one breakable block and a hinge whose two ends are that block: the
                        block's joint list holds the joint twice, and when the block breaks
                        the world destroys it twice

Levels whose every number is within its bound but whose parts do not go together, written
only when named (the level check's relations):

  joints-ground-rods    255 blocks each held by a rigid distance joint to ground4, a piece
                        of the ground and no object of the level: all pulled into one heap
  joints-missing-end    a hinge from a block to one the level does not have
  joints-shared-name    two destroy links of one name ("x"), on one block
  joints-shared-table   one destroy link's table under two keys, which the game names alike
  camera-reversed       camera edges given in the wrong order (left 38, right 29)
  weather-unknown       weather of an effect the game's particles lack ("rain")

  or-chain-1mb          a world, then a chain of "or" just under the 1 MB text limit,
                        whose compile takes time that grows with the square of its length
                        (seconds of processor time): only the reader's compile limit stops it

Any N may be given in a name.
"""
import os
import re
import sys

COUNTS = (250, 500, 1000, 2000, 16384)
TEXT_LIMIT = 1 << 20           # the largest level text the game reads
BLOCK = "wood_1x1"


def overlapping(n):
    # built by a loop, as the level's own text may: the sandbox admits it
    return ("theme = 'meadow'\nworld = {}\n"
            "for i = 1, %d do world['b' .. i] = { definition = '%s', x = 30, y = 0.5 } end\n" % (n, BLOCK))


def world_text(blocks):
    lines = ["world = {"]
    for name, x, y, *definition in blocks:
        lines.append("\t%s = { name = \"%s\", definition = \"%s\", x = %.4f, y = %.4f, angle = 0 },"
                     % (name, name, definition[0] if definition else BLOCK, x, y))
    lines.append("}")
    return "\n".join(lines) + "\n"


def apart(n):
    # a loop too, so that even the largest stays within what a level text may hold
    columns = max(1, int(n ** 0.5))
    return ("theme = 'meadow'\nworld = {}\nlocal n = 0\n"
            "for row = 0, %d do for column = 0, %d do\n"
            "  if n < %d then n = n + 1 world['b' .. n] = { definition = '%s', x = 20 + 1.5 * column, y = -0.65 - 1.5 * row } end\n"
            "end end\n" % (n // columns, columns - 1, n, BLOCK))


def packed(n):
    # one-unit blocks 0.96 apart overlap by 0.04; the first row stands on the ground
    step = 0.96
    columns = max(1, int(n ** 0.5))
    blocks, joints = [], []
    for i in range(n):
        row, column = divmod(i, columns)
        blocks.append(("b%d" % (i + 1), 24 + step * column, -0.5 - step * row))
    for i in range(n if n > 1 else 0):
        row, column = divmod(i, columns)
        # hinged where they meet: to the right, else to the one below, else to the left
        if column + 1 < columns and i + 1 < n:
            other, dx, dy = i + 1, step / 2, 0
        elif row > 0:
            other, dx, dy = i - columns, 0, step / 2
        else:
            other, dx, dy = i - 1, -step / 2, 0
        joints.append("\tj%d = { name = \"j%d\", type = 3, end1 = \"b%d\", end2 = \"b%d\", coordType = 0, "
                      "x1 = %.2f, y1 = %.2f, x2 = %.2f, y2 = %.2f, collideConnected = true },"
                      % (i + 1, i + 1, i + 1, other + 1, dx, dy, -dx, -dy))
    return ("theme = 'meadow'\ncounts = { shots = 3 }\ncastleCameraData = { left = 22, right = 42 }\n"
            + world_text(blocks) + "joints = {\n" + "\n".join(joints) + "\n}\n")


def chain(joint, kind=3, block=""):
    # loops, as a level's own text may hold them: a few hundred bytes
    return ("theme = 'meadow'\nworld = {}\njoints = {}\n"
            "for row = 0, 15 do for column = 0, 15 do world['b' .. (row * 16 + column)] = "
            "{ definition = '%s', x = 20 + 1.5 * column, y = -0.65 - 1.5 * row%s } end end\n"
            "for i = 1, 255 do joints['j' .. i] = { type = %d, end1 = 'b' .. (i - 1), end2 = 'b' .. i, %s } end\n"
            % (BLOCK, block, kind, joint))


def distance_hub():
    # the hub is fixed stone well above the blocks
    blocks = [("hub", 40, -30, "base_2x05")] + [("b%d" % i, 20 + 1.5 * (i % 16), -0.65 - 1.5 * (i // 16)) for i in range(255)]
    joints = ["\tj%d = { type = 1, end1 = \"hub\", end2 = \"b%d\", frequency = 0 }," % (i, i) for i in range(255)]
    return "theme = 'meadow'\n" + world_text(blocks) + "joints = {\n" + "\n".join(joints) + "\n}\n"


def strong_chain(joint, kind):
    # the chain above, its blocks unbreakable
    return chain(joint, kind, ", strength = 1e6")


def single_block(extra):
    return "theme = 'meadow'\nworld = { a = { definition = '%s', x = 30, y = -0.65%s } }\n" % (BLOCK, extra)


def ground_rods():
    return ("theme = 'meadow'\nworld = {}\njoints = {}\n"
            "for i = 0, 254 do world['b' .. i] = { definition = '%s', x = 20 + 1.5 * (i %% 16), y = -0.65 - 1.5 * ((i - i %% 16) / 16) }\n"
            "  joints['j' .. i] = { type = 1, end1 = 'b' .. i, end2 = 'ground4', frequency = 0 } end\n" % BLOCK)


def or_chain():
    head = "world = {}\nx = true"
    return head + " or true" * ((TEXT_LIMIT - len(head) - 1) // len(" or true")) + "\n"


TWO_BLOCKS = ("world = { a = { definition = 'wood_1x1', x = 30, y = -0.65 },\n"
              "  b = { definition = 'wood_1x1', x = 32, y = -0.65 } }\n")

RELATION_LEVELS = {
    "joints-ground-rods": ground_rods,
    "joints-missing-end": lambda: TWO_BLOCKS + "joints = { j = { type = 3, end1 = 'a', end2 = 'c' } }\n",
    "joints-shared-name": lambda: (TWO_BLOCKS + "joints = { j = { name = 'x', type = 5, end1 = 'a', end2 = 'b' },\n"
                                   "  k = { name = 'x', type = 5, end1 = 'a', end2 = 'b' } }\n"),
    "joints-shared-table": lambda: (TWO_BLOCKS + "local link = { type = 5, end1 = 'a', end2 = 'b' }\n"
                                    "joints = { j = link, k = link }\n"),
    "camera-reversed": lambda: TWO_BLOCKS + "castleCameraData = { left = 38, right = 29 }\n",
    "weather-unknown": lambda: TWO_BLOCKS + "weather = { effect = 'rain', rate = 1000 }\n",
    "or-chain-1mb": or_chain,
}


JOINT_LEVELS = {
    "joints-nan-chain": lambda: chain("x1 = 0/0, y1 = 0"),
    "joints-huge-motors": lambda: chain("x1 = 0.75, y1 = 0, motor = true, motorSpeed = 3e38, maxTorque = 3e38"),
    "joints-driven-sliders": lambda: chain("worldAxisX = 1, worldAxisY = 0, x1 = 0.75, y1 = 0, motorSpeed = 1", 4),
    "joints-distance-hub": distance_hub,
    "joints-strong-hub": lambda: (distance_hub().replace(", angle = 0 }", ", angle = 0, strength = 1e6 }")
                                  .replace("frequency = 0 }", "frequency = 0, coordType = 3 }")),
    "joints-far-sliders": lambda: strong_chain("limit = true, lowerLimit = 89, upperLimit = 90, motor = false, "
                                               "worldAxisX = 1, worldAxisY = 0", 4),
    # the main script names each joint by its key where it has no name of its own
    "destroy-links-one-name": lambda: (single_block(", strength = 0 },\n\tb = { definition = '%s', x = 33, y = -0.65" % BLOCK)
                               + "joints = { l1 = { type = 5, name = 'x', end1 = 'a', end2 = 'b' },"
                               " l2 = { type = 5, name = 'x', end1 = 'a', end2 = 'b' } }\n"),
    "joints-crossed-sliders": lambda: chain("worldAxisX = 1, worldAxisY = 0, x1 = 0.75, y1 = 0, limit = true, lowerLimit = 90, upperLimit = -90", 4, ", strength = 1e6"),
    "joints-crossed-sliders-1": lambda: chain("worldAxisX = 1, worldAxisY = 0, x1 = 0.75, y1 = 0, limit = true, lowerLimit = 1, upperLimit = -1", 4, ", strength = 1e6"),
    "joints-self-hinge": lambda: ("world = { a = { definition = '%s', x = 30, y = -10, strength = 0 } }\n"
                                 "joints = { j = { type = 3, end1 = 'a', end2 = 'a' } }\n" % BLOCK),
}


def level(name):
    if name in JOINT_LEVELS:
        return JOINT_LEVELS[name]()
    if name in RELATION_LEVELS:
        return RELATION_LEVELS[name]()
    match = re.fullmatch(r"blocks-(\d+)-(overlapping|apart)", name)
    if match:
        n = int(match.group(1))
        return overlapping(n) if match.group(2) == "overlapping" else apart(n)
    match = re.fullmatch(r"packed-(\d+)", name)
    if match:
        return packed(int(match.group(1)))
    raise SystemExit("make_hostile_levels: no such level: %s" % name)


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    out = sys.argv[1]
    names = sys.argv[2:] or (["blocks-%d-%s" % (n, kind) for n in COUNTS for kind in ("overlapping", "apart")]
                             + ["packed-256"])
    os.makedirs(out, exist_ok=True)
    for name in names:
        with open(os.path.join(out, name + ".lua"), "w") as f:
            f.write(level(name))


if __name__ == "__main__":
    main()
