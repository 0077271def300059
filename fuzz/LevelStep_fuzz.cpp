// Every level the game's level check accepts must play at the game's pace: built as the
// game builds it and stepped for a few dozen frames, no frame may make far more contacts
// than the level has bodies, and no body's place or speed may stop being a finite number.
// Either is a level that the check should have refused; the run stops on it.
#include <LevelBuildBed.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

// Lower than the game's limits, so that each run stays short; the paths are the same.
const int INSTRUCTION_LIMIT = 200000;
const size_t MEMORY_LIMIT = 8u << 20;
const int MILLISECONDS = 1000;
const int FRAMES = 40;

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	if ( size > (64u << 10) )
		return 0;
	const std::string text( reinterpret_cast<const char*>(data), size );
	LevelBuildBed bed;
	if ( !bed.problem(text, INSTRUCTION_LIMIT, MEMORY_LIMIT, MILLISECONDS).empty() )
		return 0;
	// what the game object refuses fails the level's start, as the game reports it
	if ( bed.build(text) != "(no exception)" )
		return 0;
	const std::string problem = bed.stepProblem( FRAMES );
	if ( !problem.empty() )
	{
		fprintf( stderr, "a level the check accepts does not play: %s\n", problem.c_str() );
		abort();
	}
	return 0;
}
