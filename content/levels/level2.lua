theme = "winter"
counts = { shots = 3 }
weather = { effect = "snow", rate = 12 }
castleCameraData = { left = 29, right = 41 }
-- Joint points are in the body coordinates of their object (x1, y1 on end1, x2, y2 on end2):
-- the gate hangs from the foot of its post, its hinge stiff enough (a motor held at rest)
-- to stop it swinging for ever, and its weight is welded under it.
joints = {
	hinge = { name = "hinge", type = 3, end1 = "post", end2 = "gate", coordType = 0, x1 = 0, y1 = 1, limit = true, lowerLimit = -0.8, upperLimit = 0.8,
		motor = true, motorSpeed = 0, maxTorque = 3 },
	weld = { name = "weld", type = 2, end1 = "gate", end2 = "gateWeight", coordType = 0, x1 = 0, y1 = 1, x2 = 0, y2 = -0.5 },
}
world = {
	post = { name = "post", definition = "base_05x2", x = 30, y = -5, angle = 0 },
	gate = { name = "gate", definition = "rock_05x2", x = 30, y = -3, angle = 0 },
	gateWeight = { name = "gateWeight", definition = "snow_1x1", x = 30, y = -1.5, angle = 0 },
	wallA = { name = "wallA", definition = "snow_05x2", x = 34, y = -1.15, angle = 0 },
	wallB = { name = "wallB", definition = "snow_05x2", x = 36, y = -1.15, angle = 0 },
	top = { name = "top", definition = "snow_2x05", x = 35, y = -2.55, angle = 0 },
	crown = { name = "crown", definition = "rock_1x1", x = 35, y = -3.45, angle = 0 },
	tail = { name = "tail", definition = "light_1x1", x = 38.5, y = -0.65, angle = 0 },
}
