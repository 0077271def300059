-- Achievements of the game service, by the name the game unlocks them with.
achievements = {
	firstWin = { id = "demo.first_win", icon = "star_on" },
	threeStars = { id = "demo.three_stars", icon = "star_on" },
	allLevels = { id = "demo.all_levels", icon = "star_on" },
}
