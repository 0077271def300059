#ifndef _TESTS_SUPPORT_LEVELTEXTS_H
#define _TESTS_SUPPORT_LEVELTEXTS_H


#include <string>
#include <vector>


/** A level's block: name, definition, place and angle, as a line of its world. */
inline std::string block( const char* name, const char* definition, float x, float y, float angle = 0 )
{
	return std::string( name ) + " = { definition = '" + definition + "', x = " + std::to_string( x ) + ", y = " +
		std::to_string( y ) + ", angle = " + std::to_string( angle ) + " }";
}

/** A level whose world is the blocks given, one a line. */
inline std::string blocksAt( const std::vector<std::string>& blocks )
{
	std::string text = "world = {\n";
	for ( const std::string& b : blocks )
		text += "  " + b + ",\n";
	return text + "}\n";
}

/** Four one-unit blocks t1 to t4 one on the other at x = 35, the lowest gap above the ground, gap between them. */
inline std::string tower( float gap )
{
	std::vector<std::string> blocks;
	const char* names[] = {"t1", "t2", "t3", "t4"};
	for ( int i = 0 ; i < 4 ; ++i )
		blocks.push_back( block(names[i], "wood_1x1", 35, -0.5f - gap - i * (1 + gap)) );
	return blocksAt( blocks );
}


#endif // _TESTS_SUPPORT_LEVELTEXTS_H
