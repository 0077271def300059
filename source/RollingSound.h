#ifndef _ROLLINGSOUND_H
#define _ROLLINGSOUND_H


/** A rolling sound: the clip that rolling circles of one material play. */
struct RollingSound
{
	int			material;
	const char*	clip;
};

/**
 * The rolling sounds by material code, in the order they are played. The game object
 * keeps one playing clip per entry; a level load silences all but the last, the
 * snowball's, which carries on across levels.
 */
inline constexpr RollingSound ROLLING_SOUNDS[] =
{
	{1, "wood_rolling"},
	{2, "rock_rolling"},
	{3, "light_rolling"},
	{7, "snowball_rolling"},
};

inline constexpr int ROLLING_SOUND_COUNT = static_cast<int>( sizeof(ROLLING_SOUNDS) / sizeof(ROLLING_SOUNDS[0]) );


#endif // _ROLLINGSOUND_H
