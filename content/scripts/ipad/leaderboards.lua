-- Leaderboard category of each level.
level1 = "demo.level1"
level2 = "demo.level2"
level3 = "demo.level3"
