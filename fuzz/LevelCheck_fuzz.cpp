// A level's text comes from the data folder, a saved copy or the level service: whatever
// table it builds in the sandbox, the game's level check (content/scripts/levelcheck.lua)
// must answer with nil or a reason, the same reason when asked again (it leaves the level
// as it found it), and its advice on a level it passes with nil or texts, and never fail
// itself; a failure of the check is left to crash the run.
#include <LevelCheckBed.h>
#include <lang/Throwable.h>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// Lower than the game's limits, so that each run stays short; the paths are the same.
const int INSTRUCTION_LIMIT = 200000;
const size_t MEMORY_LIMIT = 8u << 20;
const int MILLISECONDS = 1000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	if ( size > (1u << 20) )
		return 0;
	LevelCheckBed bed;
	lua::LuaTable level;
	try
	{
		level = bed.level( std::string(reinterpret_cast<const char*>(data), size), INSTRUCTION_LIMIT, MEMORY_LIMIT, MILLISECONDS );
	}
	catch ( const lang::Throwable& )
	{
		return 0;
	}
	const std::string problem = bed.problem( level );
	if ( bed.problem(level) != problem )
		abort();
	// the advice is asked of the levels the check passes
	if ( problem.empty() )
		(void)bed.advice( level );
	return 0;
}
