-- Scores that earn one, two and three stars in each level, set from measured play
-- (tools/star_sweep.py: shots over a grid of angles and pulls, the best shot kept and the
-- next one swept): three stars lie just below the best game found, two about where the
-- better quarter of the final sweep ends, one where most sensible games end. In level 1
-- only the shots that bring most of the castle down earn three.
level1 = { 150, 300, 450 }
level2 = { 450, 650, 800 }
level3 = { 500, 700, 950 }
