#!/usr/bin/env python3
"""Plays the demo's levels with generated replays to measure the scores shots can earn.

    star_sweep.py PROGRAM DATA_PARENT LEVEL [--fixed ANGLE:PULL ...] [--jobs N]
                  [--angles FROM:TO:STEP] [--pulls FROM:TO:STEP] [--keep REPLAY]

Each run opens the level from the menu, fires the fixed shots in order and then one
swept shot (every angle with every pull), and reads the level's score from the game's
output. Angles are degrees above the horizon, pulls physics units of drag (the launcher
takes at most 4). The scores of all runs are printed sorted, with their shots, so that
the shots of a good run can be fixed and the next shot swept (a greedy search over the
level's shots); the star limits are then set from the spread of the scores.

Levels after the first are unlocked by a high-score save made with the data folder's
save key, as a player who has won the level before would have. --keep writes the replay
of the best run.
"""

import argparse
import concurrent.futures
import math
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import content  # noqa: E402  (the game's cipher)

UNITS = 20              # scene units per physics unit, as the game draws them
SCREEN_WIDTH = 1024
MENU_PLAY = (512, 330)
LEVEL_BUTTON_Y = 330
SHOT_SPACING = 18.0     # seconds: longer than a shot may last, so the game is aiming again
FIRST_SHOT = 3.0


def level_button(level):
    return (SCREEN_WIDTH // 2 + (level - 2) * 280, LEVEL_BUTTON_Y)


def shot_lines(time, launcher, scale, angle, pull):
    """A drag from the launcher, away from where the shot is to fly."""
    a = math.radians(angle)
    x = launcher[0] - pull * math.cos(a) * UNITS * scale
    y = launcher[1] + pull * math.sin(a) * UNITS * scale
    return ['%.2f down %d %d' % (time, launcher[0], launcher[1]),
            '%.2f move %d %d' % (time + 0.1, round(x), round(y)),
            '%.2f up %d %d' % (time + 0.2, round(x), round(y))]


def replay_text(level, shots, launcher, scale, spacing=SHOT_SPACING):
    lines = ['# level %d: %s' % (level, ', '.join('%g deg, pull %g' % s for s in shots)),
             '0.5 down %d %d' % MENU_PLAY, '0.6 up %d %d' % MENU_PLAY,
             '1.0 down %d %d' % level_button(level), '1.1 up %d %d' % level_button(level)]
    for i, (angle, pull) in enumerate(shots):
        lines += shot_lines(FIRST_SHOT + i * spacing, launcher, scale, angle, pull)
    return '\n'.join(lines) + '\n'


def unlock_save(data_parent, home, level):
    """The high-score save of a player who has won every level before this one."""
    if level <= 1:
        return
    with open(os.path.join(data_parent, 'data_ipad', 'gamekeys.bin'), 'rb') as fh:
        key = fh.read()[32:64]
    entries = '\n'.join('level%d = { score = 1, stars = 1 }' % n for n in range(1, level))
    folder = os.path.join(home, 'share', 'qo-game')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'highscores.lua'), 'wb') as fh:
        fh.write(content.encipher(key, ('%s\n' % entries).encode()))


def run_game(program, data_parent, level, replay, frames, until=None):
    """The game's output; the run is cut short once a line matches until."""
    with tempfile.TemporaryDirectory() as home:
        unlock_save(data_parent, home, level)
        path = os.path.join(home, 'run.replay')
        with open(path, 'w') as fh:
            fh.write(replay)
        env = {'HOME': home, 'XDG_DATA_HOME': os.path.join(home, 'share'), 'ALSOFT_DRIVERS': 'null',
               'SDL_VIDEODRIVER': 'offscreen', 'PATH': '/usr/bin:/bin'}
        game = subprocess.Popen([program, '--data', data_parent, '--headless', '--replay', path,
                                 '--frames', str(frames)], env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        lines = []
        for line in game.stdout:
            lines.append(line)
            if until is not None and until.search(line):
                game.kill()
                break
        game.stdout.close()
        game.wait()
        return ''.join(lines)


def probe(program, data_parent, level):
    """The launcher's place on the screen and the level's scale, from a short run."""
    replay = replay_text(level, [], (0, 0), 1)
    output = run_game(program, data_parent, level, replay, 150)
    m = re.search(r'level%d started: \d+ blocks, (\d+) shots, launcher on screen at (\d+) (\d+)' % level, output)
    if not m:
        sys.exit('star_sweep.py: level %d did not start:\n%s' % (level, output))
    # The pull in pixels per physics unit follows from the launcher's height: it stands
    # 3 units above the ground, which is 90 pixels above the screen's bottom.
    launcher = (int(m.group(2)), int(m.group(3)))
    scale = (768 - 90 - launcher[1]) / (3.0 * UNITS)
    return int(m.group(1)), launcher, scale


def span(text):
    lo, hi, step = (float(v) for v in text.split(':'))
    values = []
    v = lo
    while v <= hi + 1e-9:
        values.append(round(v, 3))
        v += step
    return values


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('program')
    parser.add_argument('data_parent')
    parser.add_argument('level', type=int)
    parser.add_argument('--fixed', nargs='*', default=[])
    parser.add_argument('--angles', default='10:75:5')
    parser.add_argument('--pulls', default='2:4:0.5')
    parser.add_argument('--jobs', type=int, default=4)
    parser.add_argument('--spacing', type=float, default=SHOT_SPACING)
    parser.add_argument('--keep')
    args = parser.parse_args()

    shots, launcher, scale = probe(args.program, args.data_parent, args.level)
    fixed = [tuple(float(v) for v in f.split(':')) for f in args.fixed]
    swept = [(a, p) for a in span(args.angles) for p in span(args.pulls)]
    frames = int((FIRST_SHOT + (len(fixed) + 1) * args.spacing + 2) * 60)
    # The score when the level ends, or after the last shot planned if shots are left.
    ended = r'level%d (?:won|lost): score (\d+), stars \d+, blocks broken \d+' % args.level
    shot_over = r'level%d shot %d over: score (\d+), blocks broken \d+' % (args.level, len(fixed) + 1)
    pattern = re.compile(ended + '|' + shot_over)

    def play(shot):
        plan = fixed + [shot]
        replay = replay_text(args.level, plan, launcher, scale, args.spacing)
        output = run_game(args.program, args.data_parent, args.level, replay, frames, pattern)
        m = re.search(ended, output) or re.search(shot_over, output)
        score = int(m.group(1)) if m else -1
        return score, plan, replay, m.group(0) if m else 'no result'

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = sorted(pool.map(play, swept), key=lambda r: -r[0])
    print('level %d: %d shots, launcher at %s, scale %.3f, %d runs' % (args.level, shots, launcher, scale, len(results)))
    for score, plan, _, line in results:
        print('%6d  %s  %s' % (score, ' '.join('%g:%g' % s for s in plan), line))
    scores = sorted(r[0] for r in results)
    print('median %d, 75th percentile %d, 90th percentile %d, best %d' % (
        scores[len(scores) // 2], scores[len(scores) * 3 // 4], scores[len(scores) * 9 // 10], scores[-1]))
    if args.keep:
        with open(args.keep, 'w') as fh:
            fh.write(results[0][2])
    return 0


if __name__ == '__main__':
    sys.exit(main())
