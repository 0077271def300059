theme = "meadow"
counts = { shots = 3 }
castleCameraData = { left = 31, right = 43 }
joints = {
	fuse = { name = "fuse", type = 5, end1 = "trigger", end2 = "boulder", destroyTimer = 1.5 },
}
world = {
	ledge = { name = "ledge", definition = "base_2x05", x = 39.5, y = -4.25, angle = 0 },
	ledgePost = { name = "ledgePost", definition = "base_05x2", x = 39.5, y = -1, angle = 0 },
	ledgePostTop = { name = "ledgePostTop", definition = "base_05x2", x = 39.5, y = -3, angle = 0 },
	boulder = { name = "boulder", definition = "rock_1x1", x = 39.5, y = -5.15, angle = 0 },
	trigger = { name = "trigger", definition = "light_1x1", x = 32, y = -0.65, angle = 0 },
	towerA = { name = "towerA", definition = "wood_05x2", x = 34.25, y = -1.15, angle = 0 },
	towerB = { name = "towerB", definition = "wood_05x2", x = 35.75, y = -1.15, angle = 0 },
	towerTop = { name = "towerTop", definition = "rock_2x05", x = 35, y = -2.55, angle = 0 },
	towerCap = { name = "towerCap", definition = "wood_1x1", x = 35, y = -3.45, angle = 0 },
	bin1 = { name = "bin1", definition = "light_1x1", x = 38, y = -0.65, angle = 0 },
	bin2 = { name = "bin2", definition = "light_1x1", x = 38, y = -1.8, angle = 0 },
}
