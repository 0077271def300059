/*
 * Builds a particle-system description as text from a fixed table of key and value pairs, writing
 * one "key = value" line per entry in table order and using a change's value in place of the
 * table's wherever a change names that key. Tests pass no changes to get the full description, or
 * a few changes to try one altered or bad value while the rest stay as in the table.
 */
#ifndef _TESTS_SUPPORT_PARTICLEDESCRIPTIONFILE_H
#define _TESTS_SUPPORT_PARTICLEDESCRIPTIONFILE_H


#include <string>
#include <utility>
#include <vector>


/**
 * The text of a particle-system description that reads and checks, with
 * some values replaced: each change is a key and its new value.
 */
inline std::string particleDescription( const std::vector<std::pair<std::string, std::string>>& changes = {} )
{
	// This table fixes both which keys appear and their order in the text; a change whose key is
	// not in it adds nothing.
	static const char* const VALID[][2] =
	{
		{"systemmaxemissions", "2"},
		{"systemrate", "CONSTANT 1"},
		{"systemstoptime", "CONSTANT 2"},
		{"systemlifetime", "CONSTANT 3"},
		{"emissionmaxparticles", "3"},
		{"emissionrate", "CONSTANT 10"},
		{"emissionstoptime", "CONSTANT 1"},
		{"emissionlifetime", "CONSTANT 2"},
		{"emissionposition", "POINT 0 0 0"},
		{"particleusernormal", "0 0 1"},
		{"particlelifetime", "CONSTANT 1"},
		{"particlestartvelocity", "POINT 0 1 0"},
		{"particlestartposition", "POINT 0 0 0"},
		{"particlestartsize", "CONSTANT 1"},
		{"particleendsize", "CONSTANT 2"},
		{"particlestartalpha", "CONSTANT 1"},
		{"particleendalpha", "CONSTANT 0"},
		{"particlestartcolor", "POINT 1 1 1"},
		{"particleendcolor", "POINT 0 0 0"},
		{"particlespriteelasticity", "CONSTANT 0"},
		{"particlespriterotation", "CONSTANT 0"},
		{"particlespritestartrotationspeed", "CONSTANT 0"},
		{"particlespriteendrotationspeed", "CONSTANT 0"},
		{"gravity", "0"},
		{"wind", "0 0 0"},
		{"textureframerate", "10"},
		{"textureframes", "4"},
		{"textureanimation", "LOOP"},
		{"textureview", "CAMERAUP"},
		{"emissionlimitkill", "NONE"},
		{"systemlimitkill", "NONE"},
		{"particleupdatealways", "false"},
		{"texturename", "spark.png"},
		{"shadername", "sprite-alpha"},
	};
	std::string text;
	for ( const auto& key : VALID )
	{
		std::string value = key[1];
		// Every change is checked against every key, so when one key is changed twice the last
		// change wins: changes {{"gravity","1"},{"gravity","5"}} give "gravity = 5".
		for ( const auto& change : changes )
			if ( change.first == key[0] )
				value = change.second;
		// Values are written exactly as given, with no quoting or escaping, so an empty change
		// yields "key = " with nothing after it.
		text += std::string(key[0]) + " = " + value + "\n";
	}
	return text;
}


#endif // _TESTS_SUPPORT_PARTICLEDESCRIPTIONFILE_H
