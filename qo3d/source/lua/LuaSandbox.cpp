#include <lua/LuaSandbox.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <lua/WorkDeadline.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <lua.h>
#include <lauxlib.h>
#include <algorithm>
#include <exception>
#include <vector>
#include <stdio.h>
#include <stdlib.h>


namespace lua
{


namespace
{


/**
 * The count hook fires once per this many instructions. One instruction can take
 * milliseconds (comparing two strings of a megabyte, each made of many zero-separated
 * pieces, takes about ten), so the clock and the stop request are asked every few.
 */
const int HOOK_STEP = 4;

/** The least part of a sandbox's time and instructions that any one text may spend. */
const long long MIN_SHARE_PERCENT = 10;

/** A text this long or longer may spend all that is left of them. */
const long long FULL_SHARE_BYTES = LuaSandbox::MAX_TEXT_BYTES / 2;

/**
 * The part of total (of which left is not yet spent) that a text of count bytes may
 * spend, when textsAfter texts after it keep their shares; a text that has a share of
 * its own (ownShare) may spend at least that.
 */
long long shareOf( long long total, long long left, int count, int textsAfter, bool ownShare )
{
	const long long least = total * MIN_SHARE_PERCENT / 100;
	const long long bySize = total * std::min<long long>( count, FULL_SHARE_BYTES ) / FULL_SHARE_BYTES;
	const long long share = std::min( left - textsAfter * least, std::max(least, bySize) );
	return ownShare ? std::max( least, share ) : share;
}

/** What one run may still spend; runs may nest, each with a budget of its own. */
struct Budget
{
	lua_Alloc	alloc;
	long long	used;
	long long	limit;
	long long	stepsLeft;
	WorkDeadline*	deadline;
	bool		memorySpent;
	bool		blockTooLarge;
	bool		stepsSpent;
	bool		timeSpent;
	bool		stopped;
	const std::function<bool()>*	stopRequested;
	Budget*		outer;
};

// The interpreter runs on one thread at a time, and the thread that starts a run
// is the one whose allocations and hooks the run sees.
thread_local Budget* tBudget = nullptr;

/** Whole numbers above a million read better in full than in the exponent form of number arguments. */
lang::String wholeNumber( long long value )
{
	char text[32];
	snprintf( text, sizeof(text), "%lld", value );
	return text;
}

void* plainAlloc( void* block, size_t size )
{
	if ( size == 0 )
	{
		free( block );
		return nullptr;
	}
	return realloc( block, size );
}

// The user data is left as it is: registered methods find their state through it.
void* limitedAlloc( void* ud, void* block, size_t oldSize, size_t newSize )
{
	Budget* budget = tBudget;
	if ( !budget )
		return plainAlloc( block, newSize );
	long long growth = static_cast<long long>( newSize ) - static_cast<long long>( block ? oldSize : 0 );
	// A refused block raises a memory error in the interpreter, which ends the run.
	if ( growth > 0 && newSize > LuaSandbox::MAX_BLOCK_BYTES )
	{
		budget->blockTooLarge = true;
		return nullptr;
	}
	if ( growth > 0 && budget->used + growth > budget->limit )
	{
		budget->memorySpent = true;
		return nullptr;
	}
	void* result = budget->alloc( ud, block, oldSize, newSize );
	if ( result || newSize == 0 )
		budget->used += growth;
	return result;
}

void countInstructions( lua_State* lua, lua_Debug* )
{
	Budget* budget = tBudget;
	if ( !budget )
		return;
	budget->stepsLeft -= HOOK_STEP;
	if ( budget->stepsLeft < 0 )
		budget->stepsSpent = true;
	else if ( budget->deadline->passed() )
		budget->timeSpent = true;
	else if ( *budget->stopRequested && (*budget->stopRequested)() )
		budget->stopped = true;
	else
		return;
	lua_pushstring( lua, "instruction limit reached" );
	lua_error( lua );
}

/** Puts the limits on the interpreter for its lifetime and takes them off again. */
class Limits
{
public:
	Limits( lua_State* lua, long long instructionLimit, size_t memoryLimit, WorkDeadline* deadline, const std::function<bool()>* stopRequested ) :
		m_lua( lua ),
		m_hook( lua_gethook(lua) ),
		m_hookMask( lua_gethookmask(lua) ),
		m_hookCount( lua_gethookcount(lua) )
	{
		void* ud = nullptr;
		m_budget.alloc = lua_getallocf( lua, &ud );
		m_budget.used = static_cast<long long>( lua_gc(lua, LUA_GCCOUNT, 0) ) * 1024 + lua_gc( lua, LUA_GCCOUNTB, 0 );
		m_budget.limit = m_budget.used + static_cast<long long>( memoryLimit );
		m_budget.stepsLeft = instructionLimit;
		m_budget.deadline = deadline;
		m_budget.memorySpent = false;
		m_budget.blockTooLarge = false;
		m_budget.stepsSpent = false;
		m_budget.timeSpent = false;
		m_budget.stopped = false;
		m_budget.stopRequested = stopRequested;
		m_budget.outer = tBudget;
		// An inner run spends from its own budget but allocates through the outer one's allocator.
		if ( m_budget.outer )
			m_budget.alloc = m_budget.outer->alloc;
		tBudget = &m_budget;
		lua_setallocf( lua, limitedAlloc, ud );
		lua_sethook( lua, countInstructions, LUA_MASKCOUNT, HOOK_STEP );
		hideStringMethods();
	}

	~Limits()
	{
		// The budget goes first: a spent one must not fail the steps that undo the rest.
		tBudget = m_budget.outer;
		void* ud = nullptr;
		lua_getallocf( m_lua, &ud );
		if ( !m_budget.outer )
			lua_setallocf( m_lua, m_budget.alloc, ud );
		restoreStringMethods();
		lua_sethook( m_lua, m_hook, m_hookMask, m_hookCount );
	}

	Limits( const Limits& ) = delete;
	Limits& operator=( const Limits& ) = delete;

	const Budget&	budget() const		{return m_budget;}

private:
	lua_State*	m_lua;
	lua_Hook	m_hook;
	int			m_hookMask;
	int			m_hookCount;
	int			m_stringMeta = LUA_NOREF;
	Budget		m_budget;

	// Strings share one metatable; it is parked in the registry during the run.
	void hideStringMethods()
	{
		lua_pushliteral( m_lua, "" );
		if ( !lua_getmetatable(m_lua, -1) )
		{
			lua_pop( m_lua, 1 );
			return;
		}
		m_stringMeta = luaL_ref( m_lua, LUA_REGISTRYINDEX );
		lua_pushnil( m_lua );
		lua_setmetatable( m_lua, -2 );
		lua_pop( m_lua, 1 );
	}

	void restoreStringMethods()
	{
		if ( m_stringMeta == LUA_NOREF )
			return;
		lua_pushliteral( m_lua, "" );
		lua_rawgeti( m_lua, LUA_REGISTRYINDEX, m_stringMeta );
		lua_setmetatable( m_lua, -2 );
		lua_pop( m_lua, 1 );
		luaL_unref( m_lua, LUA_REGISTRYINDEX, m_stringMeta );
	}
};


bool limitReached( const Budget& spent )
{
	return spent.timeSpent || spent.stepsSpent || spent.blockTooLarge || spent.memorySpent || spent.stopped;
}

/** The message of the first limit the run reached. */
[[noreturn]] void throwLimitReached( const Budget& spent, const lang::String& name, int milliseconds, long long instructionLimit, size_t memoryLimit )
{
	if ( spent.timeSpent )
		lang::throwError( LuaException(lang::Format("{0}: stopped after running for more than {1} milliseconds", name, milliseconds)) );
	if ( spent.stepsSpent )
		lang::throwError( LuaException(lang::Format("{0}: stopped after more than {1} instructions", name, wholeNumber(instructionLimit))) );
	if ( spent.blockTooLarge )
		lang::throwError( LuaException(lang::Format("{0}: stopped on building a string or table of more than {1} bytes", name, wholeNumber(LuaSandbox::MAX_BLOCK_BYTES))) );
	if ( spent.memorySpent )
		lang::throwError( LuaException(lang::Format("{0}: stopped on needing more than {1} bytes of memory", name, wholeNumber(static_cast<long long>(memoryLimit)))) );
	lang::throwError( LuaException(lang::Format("{0}: stopped on request", name)) );
}


} // namespace


LuaSandbox::LuaSandbox( LuaState* state, int instructionLimit, size_t memoryLimit, int milliseconds ) :
	m_state( state ),
	m_instructionLimit( instructionLimit ),
	m_memoryLimit( memoryLimit ),
	m_milliseconds( milliseconds ),
	m_instructionsLeft( instructionLimit ),
	m_microsecondsLeft( milliseconds * 1000LL ),
	m_textsWithShares( 0 )
{
}

void LuaSandbox::keepSharesFor( int texts )
{
	m_textsWithShares = std::max( 0, texts );
}

void LuaSandbox::stopWhen( std::function<bool()> stopRequested )
{
	m_stopRequested = std::move( stopRequested );
}

void LuaSandbox::run( io::InputStream* in, int count, const lang::String& name, LuaTable* env )
{
	// A text refused for its size is still one of the texts that were given shares.
	const bool ownShare = m_textsWithShares > 0;
	if ( ownShare )
		--m_textsWithShares;
	if ( count > MAX_TEXT_BYTES )
		lang::throwError( LuaException(lang::Format("{0}: text of {1} bytes is larger than {2} bytes", name, wholeNumber(count), wholeNumber(MAX_TEXT_BYTES))) );

	// The thread's clock also counts time that is not the text's: the kernel's work for
	// the thread (pages brought back under memory pressure), or a processor that the
	// machine's host took away while the thread ran. Such a stall is rare and does not come
	// twice in a row, but it can pass the tenth that a short text has, and an honest save
	// would be refused for it and started afresh. So a text with a share of its own that is
	// stopped for time runs once more from what is left, from the start of its text and into
	// the same table: a costly text is stopped again. Other texts (a level, which the player
	// can open again) are not run twice: their second run would hold the frame as long again.
	std::vector<char> text( static_cast<size_t>(std::max(count, 0)) );
	int got = 0;
	for ( int piece = 0; got < count && (piece = in->read(text.data() + got, count - got)) > 0; )
		got += piece;
	bool stoppedForTime = false;
	std::exception_ptr failure = runOnce( text.data(), got, name, env, ownShare, &stoppedForTime );
	if ( failure && stoppedForTime && ownShare && hasShareFor(got, ownShare) )
		failure = runOnce( text.data(), got, name, env, ownShare, &stoppedForTime );
	if ( failure )
		std::rethrow_exception( failure );
}

bool LuaSandbox::hasShareFor( int count, bool ownShare ) const
{
	return shareOf( m_instructionLimit, m_instructionsLeft, count, m_textsWithShares, ownShare ) > 0 &&
		shareOf( m_milliseconds * 1000LL, m_microsecondsLeft, count, m_textsWithShares, ownShare ) > 0;
}

std::exception_ptr LuaSandbox::runOnce( const char* text, int count, const lang::String& name, LuaTable* env, bool ownShare, bool* stoppedForTime )
{
	*stoppedForTime = false;
	const long long instructions = shareOf( m_instructionLimit, m_instructionsLeft, count, m_textsWithShares, ownShare );
	const long long microseconds = shareOf( m_milliseconds * 1000LL, m_microsecondsLeft, count, m_textsWithShares, ownShare );
	try
	{
		if ( instructions <= 0 || microseconds <= 0 )
			lang::throwError( LuaException(lang::Format("{0}: not run: the texts read before it spent the time and instructions they share", name)) );
	}
	catch ( const LuaException& )
	{
		return std::current_exception();
	}
	const int milliseconds = static_cast<int>( (microseconds + 999) / 1000 );

	const WorkDeadline::Duration started = WorkDeadline::threadTime();
	Budget spent {};
	std::exception_ptr failure;
	{
		// The compile and the run share one span of the thread's time.
		WorkDeadline deadline{ std::chrono::microseconds(microseconds) };
		Limits limits( m_state->handle(), instructions, m_memoryLimit, &deadline, &m_stopRequested );
		io::ByteArrayInputStream in( text, count );
		CompileLimit compileLimit( milliseconds, m_stopRequested );
		try
		{
			m_state->compileSource( &in, count, name, env, &compileLimit, true );
		}
		catch ( const LuaException& )
		{
			if ( !limitReached(limits.budget()) )
				failure = std::current_exception();
		}
		spent = limits.budget();
		// The compile's limit has no other end than its time and the stop request.
		const bool compileOutOfTime = compileLimit.reached() && !(m_stopRequested && m_stopRequested());
		*stoppedForTime = compileOutOfTime || (spent.timeSpent && !spent.stepsSpent && !spent.blockTooLarge && !spent.memorySpent && !spent.stopped);
	}
	spend( instructions - std::max(spent.stepsLeft, 0LL), WorkDeadline::threadTime() - started );
	if ( failure )
		return failure;
	// Thrown here, with the limits gone, so building the message cannot fail on them.
	try
	{
		if ( limitReached(spent) )
			throwLimitReached( spent, name, milliseconds, instructions, m_memoryLimit );
	}
	catch ( const LuaException& )
	{
		return std::current_exception();
	}
	return nullptr;
}

void LuaSandbox::spend( long long instructions, std::chrono::nanoseconds time )
{
	m_instructionsLeft = std::max( 0LL, m_instructionsLeft - instructions );
	m_microsecondsLeft = std::max( 0LL, m_microsecondsLeft - static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(time).count()) );
}

void LuaSandbox::run( const char* text, int count, const lang::String& name, LuaTable* env )
{
	io::ByteArrayInputStream in( text, count );
	run( &in, count, name, env );
}

void LuaSandbox::read( LuaTable* table, io::InputStream* in )
{
	run( in, in->available(), in->toString(), table );
}


} // lua
