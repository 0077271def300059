-- Scores that earn one, two and three stars in each level, set from measured play
-- (tools/star_sweep.py: shots over a grid of angles and pulls, the best shot kept and the
-- next one swept). A score is mostly the blocks broken, so the limits fall between the
-- scores of games that broke different numbers of blocks: one star for a fair try (about
-- three blocks), two for four or five, three once all but one of the castle's blocks are
-- down. In level 1 only the shots that bring most of the castle down earn three.
level1 = { 150, 300, 450 }
-- In level 2 five of its seven blocks down made at most 810 in the sweep, six at least 820.
level2 = { 300, 450, 820 }
level3 = { 400, 600, 930 }
