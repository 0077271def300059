-- The benchmark has no particle effects.
particles = {}
