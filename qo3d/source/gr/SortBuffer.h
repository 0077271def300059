#ifndef _GR_SORTBUFFER_H
#define _GR_SORTBUFFER_H


#include <lang/Array.h>


namespace gr
{


/**
 * Scratch memory of the triangle sorts, lent by the context to every sort:
 * triangle distances (floats) first, then 16-bit order entries, then four
 * guard bytes. It grows as needed and never shrinks.
 */
class SortBuffer
{
public:
	SortBuffer();
	~SortBuffer();

	/** Makes room for orderEntries 16-bit values and distanceEntries floats; new bytes are 0. */
	void	reset( int orderEntries, int distanceEntries );

	unsigned short*	order()			{return m_order;}
	float*			distances()		{return m_distances;}

	SortBuffer( const SortBuffer& ) = delete;
	SortBuffer& operator=( const SortBuffer& ) = delete;

private:
	lang::Array<char>	m_buffer;
	unsigned short*		m_order;
	float*				m_distances;
};


} // gr


#endif // _GR_SORTBUFFER_H
