#ifndef _LANG_BYTETEMPBUFFER_H
#define _LANG_BYTETEMPBUFFER_H


namespace lang
{


/**
 * Scratch memory for the duration of one call, taken from a process-wide
 * 64 KB arena in stack order so that the usual use costs no heap
 * allocation. A request the arena cannot hold (too large, or more than
 * 32 buffers alive) comes from the heap instead. Buffers are given back
 * on the thread that took them; the arena has no lock.
 */
class ByteTempBuffer
{
public:
	/** No memory; destroying it does nothing. */
	ByteTempBuffer();

	/**
	 * At least n bytes, not cleared; the size taken is n rounded up to a multiple of 16.
	 * @exception OutOfMemoryException when n is negative or no memory is left.
	 */
	explicit ByteTempBuffer( int n );

	~ByteTempBuffer();

	unsigned char*	data() const		{return m_data;}

	/** Bytes taken: the requested size rounded up to a multiple of 16. */
	int				size() const		{return m_size;}

private:
	// slot index of a buffer that lives on the heap, outside the arena
	enum { HEAP_SLOT = -1 };

	unsigned char*	m_data;
	int				m_size;
	int				m_slot;

	ByteTempBuffer( const ByteTempBuffer& );
	ByteTempBuffer& operator=( const ByteTempBuffer& );
};


} // lang


#endif // _LANG_BYTETEMPBUFFER_H
