theme = "meadow"
counts = { shots = 1 }
castleCameraData = { left = 29, right = 38 }
world = {
	pillarA = { name = "pillarA", definition = "wood_05x2", x = 30.5, y = -1.15, angle = 0 },
	pillarB = { name = "pillarB", definition = "wood_05x2", x = 31.75, y = -1.15, angle = 0 },
	plank = { name = "plank", definition = "wood_2x05", x = 31, y = -2.55, angle = 0 },
	roof = { name = "roof", definition = "light_1x1", x = 31, y = -3.45, angle = 0 },
	stack1 = { name = "stack1", definition = "wood_1x1", x = 35, y = -0.65, angle = 0 },
	stack2 = { name = "stack2", definition = "wood_1x1", x = 35, y = -1.8, angle = 0 },
	stack3 = { name = "stack3", definition = "light_1x1", x = 35, y = -2.95, angle = 0 },
	stack4 = { name = "stack4", definition = "light_1x1", x = 35, y = -4.1, angle = 0 },
}
