// Table texts come from save and level files: any bytes must read into a table or fail
// with LuaException, and whatever table results must write out or be refused with one.
// The text runs as a chunk, so this harness bounds its instructions and memory.
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <io/ByteArrayInputStream.h>
#include <io/ByteArrayOutputStream.h>
#include <lang/Exception.h>
#include <lua.h>
#include <cstdint>
#include <cstddef>
#include <cstdlib>

namespace
{

const size_t MEMORY_LIMIT = 64u << 20;
const int INSTRUCTION_STEP = 1000;
const int INSTRUCTION_STEPS = 2000;

struct Budget
{
	lua_Alloc	alloc;
	size_t		used;
	int			steps;
};

Budget sBudget;

// The user data stays the state's own, which registered methods look up.
void* limitedAlloc( void* ud, void* ptr, size_t oldSize, size_t newSize )
{
	if ( newSize > oldSize && sBudget.used + (newSize - oldSize) > MEMORY_LIMIT )
		return nullptr;
	void* result = sBudget.alloc( ud, ptr, oldSize, newSize );
	if ( result || newSize == 0 )
		sBudget.used = sBudget.used - oldSize + newSize;
	return result;
}

void countSteps( lua_State* lua, lua_Debug* )
{
	if ( --sBudget.steps <= 0 )
	{
		lua_pushstring( lua, "instruction budget spent" );
		lua_error( lua );
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	lua::LuaState state;
	lua_State* lua = state.handle();
	void* ud = nullptr;
	sBudget.alloc = lua_getallocf( lua, &ud );
	sBudget.used = static_cast<size_t>( lua_gc(lua, LUA_GCCOUNT, 0) ) * 1024 + lua_gc( lua, LUA_GCCOUNTB, 0 );
	sBudget.steps = INSTRUCTION_STEPS;
	lua_setallocf( lua, limitedAlloc, ud );
	lua_sethook( lua, countSteps, LUA_MASKCOUNT, INSTRUCTION_STEP );

	lua::LuaTable table( &state );
	try
	{
		io::ByteArrayInputStream in( data, static_cast<int>(size) );
		table.read( &in );
	}
	catch ( lang::Exception& )
	{
	}
	try
	{
		io::ByteArrayOutputStream out;
		table.write( &out, 0, false );
	}
	catch ( lang::Exception& )
	{
	}
	return 0;
}
