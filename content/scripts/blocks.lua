-- Block materials, the block definitions that levels name, the damage factors of the
-- projectiles and the themes. Reloaded into blockTable every time a level loads.

-- strength: damage a block takes before it breaks; defence: impact it shrugs off.
materials = {
	wood  = { density = 1.0, friction = 0.7, restitution = 0.1,  strength = 5,  defence = 1.0, hitSound = "hit_wood" },
	rock  = { density = 2.5, friction = 0.9, restitution = 0.05, strength = 12, defence = 2.0, hitSound = "hit_rock" },
	light = { density = 0.5, friction = 0.4, restitution = 0.3,  strength = 2,  defence = 0.3, hitSound = "hit_wood" },
	snow  = { density = 0.8, friction = 0.2, restitution = 0.0,  strength = 2,  defence = 0.2, hitSound = "hit_wood" },
}

-- Points for every block that breaks, by material.
breakScore = { wood = 100, rock = 250, light = 50, snow = 80 }

-- A level names one of these as an object's "definition": material and size in units.
definitions = {
	wood_1x1  = { material = "wood",  width = 1,   height = 1,   sprite = "wood_1x1" },
	wood_2x05 = { material = "wood",  width = 2,   height = 0.5, sprite = "wood_2x05" },
	wood_05x2 = { material = "wood",  width = 0.5, height = 2,   sprite = "wood_05x2" },
	rock_1x1  = { material = "rock",  width = 1,   height = 1,   sprite = "rock_1x1" },
	rock_2x05 = { material = "rock",  width = 2,   height = 0.5, sprite = "rock_2x05" },
	rock_05x2 = { material = "rock",  width = 0.5, height = 2,   sprite = "rock_05x2" },
	light_1x1  = { material = "light", width = 1,   height = 1,   sprite = "light_1x1" },
	light_2x05 = { material = "light", width = 2,   height = 0.5, sprite = "light_2x05" },
	light_05x2 = { material = "light", width = 0.5, height = 2,   sprite = "light_05x2" },
	snow_1x1  = { material = "snow",  width = 1,   height = 1,   sprite = "snow_1x1" },
	snow_2x05 = { material = "snow",  width = 2,   height = 0.5, sprite = "snow_2x05" },
	snow_05x2 = { material = "snow",  width = 0.5, height = 2,   sprite = "snow_05x2" },
	-- Fixed stone: never moves, never breaks.
	base_2x05 = { material = "rock", width = 2,   height = 0.5, sprite = "stone_2x05", static = true },
	base_05x2 = { material = "rock", width = 0.5, height = 2,   sprite = "stone_05x2", static = true },
}

-- The ground under every level: static pieces side by side from x = left, their top at
-- y = 0. A block must not stand on a seam between two pieces: with the physics' skin
-- around both, the corners at the seam catch its foot and tip it over.
ground = { left = -10, pieces = 9, width = 10, height = 1, friction = 0.9, restitution = 0.1 }

-- How hard the projectile hits each material, and how much of its speed it keeps after
-- breaking through one.
damageFactors = {
	ball = {
		damageMultiplier   = { wood = 1.0, rock = 0.6, light = 1.5, snow = 2.0 },
		velocityMultiplier = { wood = 0.6, rock = 0.3, light = 0.9, snow = 0.8 },
	},
}

-- Layers are rows: name, sprite, parallax factor, scale, repeat, x origin. "ground" is
-- the sprite of the ground, "aimDots" the sprites (numbered 1 to 3) of the aim preview.
themes = {
	meadow = {
		color = { r = 150, g = 200, b = 240 },
		groundColor = { r = 120, g = 84, b = 50 },
		bgLayers = {
			{ "far",  "meadow_far",  0.2, 1.0, true, 4 },
			{ "near", "meadow_near", 0.5, 1.0, true, 4 },
		},
		fgLayers = {
			{ "front", "meadow_front", 1.0, 1.0 },
		},
	},
	winter = {
		color = { r = 70, g = 90, b = 140 },
		groundColor = { r = 235, g = 240, b = 250 },
		ground = "ground_winter",
		aimDots = "TRAIL_DARK_",
		bgLayers = {
			{ "far",  "winter_far",  0.2, 1.0, true, 4 },
			{ "near", "winter_near", 0.5, 1.0, true, 4 },
		},
		fgLayers = {
			{ "front", "winter_front", 1.0, 1.0 },
		},
	},
}
