-- No achievements.
achievements = {}
