#ifndef _LUA_LUASANDBOX_H
#define _LUA_LUASANDBOX_H


#include <lua/CompileLimit.h>
#include <lua/LuaTable.h>
#include <lang/String.h>
#include <chrono>
#include <exception>
#include <functional>
#include <stddef.h>


namespace io {
class InputStream;}


namespace lua
{


class LuaState;


/**
 * Runs Lua text that arrives as data (levels, save files) so that it can do no
 * more than fill a table: texts above MAX_TEXT_BYTES, precompiled chunks and texts
 * that define functions are refused, the compile and the run together stop after an
 * amount of the thread's processor time (WorkDeadline), the run stops after a number of
 * instructions, when it would hold more than a
 * number of bytes of new memory and when it would build a string or table larger
 * than MAX_BLOCK_BYTES (so that no single instruction works on more), and the string
 * methods are out of reach while it runs (one call of them can loop or allocate for
 * a very long time without running an instruction).
 *
 * The environment is the caller's: give it a table made for the data, so that the
 * text sees no library, no loader and no environment functions.
 *
 * The time and the instructions are those of all the runs of one sandbox together:
 * the texts that one task reads one after the other (the saves of a start, a level
 * and its copy) run in one sandbox, so that together they cost no more than one text
 * may. Each run may spend a part of what is left that grows with its text's size: a
 * tenth of the whole for a short text, all that is left for a text of half
 * MAX_TEXT_BYTES or more. So a short costly text leaves most to the others, and an
 * honest text, which spends about ten milliseconds of processor time a hundred
 * kilobytes, has many times what it needs.
 *
 * When the texts to come are known (the saves of a start), each of them can be given a
 * share of its own, the least a text may spend, which no text before it can spend: a
 * long costly text first leaves each honest one after it its share (keepSharesFor).
 * Such a text, when stopped for time, runs once more from its start with a share of what
 * is left: the thread's clock also counts stalls that are not the text's (the kernel's
 * work for the thread, a processor the machine's host takes away), which a costly text
 * meets every time and an honest one at most once.
 */
class LuaSandbox
{
public:
	/** Far more than the largest level needs; an endless loop stops in a fraction of a second. */
	static const int		DEFAULT_INSTRUCTION_LIMIT = 20000000;

	/** New memory the text may hold while it runs. */
	static const size_t		DEFAULT_MEMORY_LIMIT = 32u << 20;

	/** Largest text run; the texts of levels and saves are a few kilobytes. */
	static const int		MAX_TEXT_BYTES = LuaTable::MAX_TEXT_BYTES;

	/** Largest block of memory the text may build (one string, one table's parts). */
	static const size_t		MAX_BLOCK_BYTES = 1u << 20;

	/** The limits of time (milliseconds of the thread's processor time) and instructions are shared by every run; memory is a run's. */
	explicit LuaSandbox( LuaState* state, int instructionLimit = DEFAULT_INSTRUCTION_LIMIT, size_t memoryLimit = DEFAULT_MEMORY_LIMIT,
		int milliseconds = CompileLimit::DEFAULT_MILLISECONDS );

	/**
	 * Makes compiles and runs stop as soon as stopRequested answers true, as a worker
	 * thread needs when its work is no longer wanted. Asked from the thread that runs.
	 */
	void	stopWhen( std::function<bool()> stopRequested );

	/**
	 * Sets aside a tenth of the time and of the instructions for each of the next texts
	 * run, counting the next one: none of them spends what is set aside for those after
	 * it, and each has at least its own tenth, whatever the texts before it spent; one
	 * stopped for time runs a second time.
	 */
	void	keepSharesFor( int texts );

	/**
	 * Compiles count bytes of the stream as the chunk name and runs it with env as its environment.
	 * @exception LuaException for a precompiled chunk, a text that defines functions,
	 *            a compile or run-time error, the errors of CompileLimit,
	 *            "{name}: text of {0} bytes is larger than {1} bytes",
	 *            "{name}: not run: the texts read before it spent the time and instructions they share",
	 *            "{name}: stopped after running for more than {0} milliseconds",
	 *            "{name}: stopped after more than {0} instructions" (the run's part of each),
	 *            "{name}: stopped on building a string or table of more than {0} bytes",
	 *            "{name}: stopped on needing more than {0} bytes of memory" and
	 *            "{name}: stopped on request".
	 */
	void	run( io::InputStream* in, int count, const lang::String& name, LuaTable* env );

	/** As above, for count bytes at text. */
	void	run( const char* text, int count, const lang::String& name, LuaTable* env );

	/** Runs the whole stream into the table, named after the stream, as LuaTable::read does. */
	void	read( LuaTable* table, io::InputStream* in );

private:
	LuaState*				m_state;
	int						m_instructionLimit;
	size_t					m_memoryLimit;
	int						m_milliseconds;
	long long				m_instructionsLeft;
	long long				m_microsecondsLeft;
	int						m_textsWithShares;
	std::function<bool()>	m_stopRequested;

	void				spend( long long instructions, std::chrono::nanoseconds time );
	bool				hasShareFor( int count, bool ownShare ) const;
	std::exception_ptr	runOnce( const char* text, int count, const lang::String& name, LuaTable* env, bool ownShare, bool* stoppedForTime );
};


} // lua


#endif // _LUA_LUASANDBOX_H
