#ifndef _LANG_LANG_GLOBALS_H
#define _LANG_LANG_GLOBALS_H


namespace lang
{


/**
 * The scratch arena behind lang::ByteTempBuffer: one block handed out
 * in stack order. Each live buffer has a slot; a slot with a null
 * pointer belongs to a buffer given back out of order, whose bytes
 * return once every later buffer is back too. Not thread-safe.
 */
class lang_Globals
{
public:
	enum { ARENA_SIZE = 65536, MAX_SLOTS = 32 };

	/** Arena of n bytes from the C heap. */
	explicit lang_Globals( int n );
	~lang_Globals();

	/**
	 * Installs a fresh arena of ARENA_SIZE bytes in lang::GlobalStorage, discarding any earlier one.
	 * @exception Exception when buffers taken from the installed arena are still alive.
	 */
	static void				init();

	/** The installed arena, made first if there is none. */
	static lang_Globals&	get();

	/**
	 * Takes size bytes at the use mark and records them in the next slot,
	 * whose index goes to slot. Null when the bytes or a slot are not free;
	 * nothing is taken then.
	 */
	unsigned char*	take( int size, int* slot );

	/** Gives back the bytes of a slot, and of every slot above it already given back. */
	void			giveBack( int slot );

	int				used() const				{return m_used;}
	int				slotCount() const			{return m_slotCount;}

private:
	struct Slot
	{
		unsigned char*	data;
		int				size;
	};

	unsigned char*	m_mem;
	int				m_used;
	int				m_size;
	Slot			m_slots[MAX_SLOTS];
	int				m_slotCount;

	lang_Globals( const lang_Globals& );
	lang_Globals& operator=( const lang_Globals& );
};


} // lang


#endif // _LANG_LANG_GLOBALS_H
