/*
 * Checks that the script library's math.random and math.randomseed draw from one sequence shared
 * with math::RandomUtil::random. That sequence is the one rand() gives after srand with the same
 * seed; both draw from it in call order, and other code calling srand or rand in between does not
 * change it. A second interpreter draws from the same generator, and bad arguments raise script
 * errors.
 */
#include "ErrorText.h"
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <math/RandomUtil.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <cmath>
#include <string>
#include <string.h>
#include <stdlib.h>


// The script library's random numbers come from the engine's generator.


namespace
{


void run( lua::LuaState* state, const std::string& text )
{
	// Runs the text as a chunk named random, with the globals table as its environment.
	state->compile( text.data(), static_cast<int>(text.size()), "random", &state->globals() );
}

float scriptDraw( lua::LuaState* state, const char* call )
{
	run( state, std::string("drawn = ") + call );
	return state->globals().getNumber( "drawn" );
}

/** What the standard math.random gives for the number rand gave, with the bounds given (none: 0 and 0). */
float expectedScriptDraw( int randValue, int l, int u )
{
	// r lies in [0, 1); with no bounds it is the result, otherwise it is scaled to u - l + 1
	// values starting at l: r = 0.5 with bounds 1 and 6 gives floor(3) + 1 = 4.
	const float r = static_cast<float>( randValue % RAND_MAX ) / static_cast<float>( RAND_MAX );
	if ( l == 0 && u == 0 )
		return r;
	return std::floor( r * static_cast<float>(u - l + 1) ) + static_cast<float>( l );
}


} // namespace


TEST( LuaRandomTest, ScriptsAndParticlesDrawInTurnFromTheSequenceOfRandAfterTheScriptsSeed )
{
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	for ( int seed : {1, 7, 12345, -3} )
	{
		// The eight values rand gives after srand(seed) are the ones the script and RandomUtil
		// must produce, in this order.
		srand( static_cast<unsigned>(seed) );
		int expected[8];
		for ( int& value : expected )
			value = rand();

		// Seeding through the script sets the shared sequence.
		run( state, "math.randomseed(" + std::to_string(seed) + ")" );
		// Another library reseeding and drawing from rand in between changes nothing.
		srand( 99 );
		rand();
		// Draws alternate between the script and RandomUtil, and each takes the next value, so
		// both advance one shared position.
		EXPECT_EQ( expectedScriptDraw(expected[0], 0, 0), scriptDraw(state, "math.random()") ) << seed;
		EXPECT_EQ( float(double(expected[1]) * 4.656612873077393e-10), math::RandomUtil::random() ) << seed;
		EXPECT_EQ( expectedScriptDraw(expected[2], 1, 6), scriptDraw(state, "math.random(6)") ) << seed;
		srand( 5 );
		EXPECT_EQ( float(double(expected[3]) * 4.656612873077393e-10), math::RandomUtil::random() ) << seed;
		EXPECT_EQ( expectedScriptDraw(expected[4], -10, 10), scriptDraw(state, "math.random(-10, 10)") ) << seed;
		// 1e6 reaches the call as the number 1000000, the upper bound.
		EXPECT_EQ( expectedScriptDraw(expected[5], 1000, 1000000), scriptDraw(state, "math.random(1000, 1e6)") ) << seed;
		EXPECT_EQ( float(double(expected[6]) * 4.656612873077393e-10), math::RandomUtil::random() ) << seed;
		EXPECT_EQ( expectedScriptDraw(expected[7], 0, 0), scriptDraw(state, "math.random()") ) << seed;
	}
	// A second interpreter draws from the same generator.
	math::RandomUtil::seed( 3 );
	srand( 3 );
	const int first = rand();
	lang::Ptr<lua::LuaState> other = new lua::LuaState;
	EXPECT_EQ( expectedScriptDraw(first, 1, 100), scriptDraw(other, "math.random(100)") );
}

TEST( LuaRandomTest, BadArgumentsAreTheScriptsErrors )
{
	struct Case { const char* call; const char* expected; };
	const Case cases[] =
	{
		{"math.random(0)", "bad argument #1 to 'random' (interval is empty)"},
		{"math.random(3, 2)", "bad argument #2 to 'random' (interval is empty)"},
		{"math.random(1, 2, 3)", "wrong number of arguments"},
		{"math.random('x')", "bad argument #1 to 'random' (number expected, got string)"},
		{"math.randomseed()", "bad argument #1 to 'randomseed' (number expected, got no value)"},
	};
	lang::Ptr<lua::LuaState> state = new lua::LuaState;
	for ( const Case& c : cases )
	{
		const std::string message = thrownMessage<lua::LuaException>( [&]() {run(state, c.call);} );
		// The text is only searched for the expected part, since the thrown message may carry
		// more.
		EXPECT_NE( std::string::npos, message.find(c.expected) ) << c.call << " gave " << message;
	}
}
