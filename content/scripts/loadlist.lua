-- What the game loads at start: sprite sheets, fonts, text tables and sounds, each
-- relative to the data folder. The sounds are keyed by the name the scripts play them by.
loadList = {
	sheets = { "images/blocks.qo3d", "images/themes.qo3d", "images/ui.qo3d", "images/effects.qo3d" },
	fonts = { "fonts/font.qo3d" },
	texts = { "localization/TEXTS_BASIC.qo3d" },
	sounds = {
		{ file = "audio/click.wav", key = "click" },
		{ file = "audio/launch.wav", key = "launch" },
		{ file = "audio/hit_wood.wav", key = "hit_wood" },
		{ file = "audio/hit_rock.wav", key = "hit_rock" },
		{ file = "audio/break.wav", key = "break" },
		{ file = "audio/star.wav", key = "star" },
		{ file = "audio/won.wav", key = "won" },
		{ file = "audio/lost.wav", key = "lost" },
		{ file = "audio/wood_rolling.wav", key = "wood_rolling" },
		{ file = "audio/rock_rolling.wav", key = "rock_rolling" },
		{ file = "audio/light_rolling.wav", key = "light_rolling" },
		{ file = "audio/snowball_rolling.wav", key = "snowball_rolling" },
		{ file = "audio/music.mp3", key = "music", stream = true },
	},
}
