-- Scores that earn one, two and three stars in each level.
level1 = { 300, 700, 1200 }
level2 = { 600, 1300, 2200 }
level3 = { 800, 1700, 2800 }
