#ifndef _LANG_HASHTABLEITERATOR_H
#define _LANG_HASHTABLEITERATOR_H


namespace lang
{


/**
 * Visits the used pairs of a bucket array: buckets in index order,
 * each chain from its first pair. P is the pair type, const or not.
 */
template <class P> class HashtableIterator
{
public:
	/** The end of every walk. */
	HashtableIterator() :
		m_table( 0 ),
		m_cap( 0 ),
		m_bucket( 0 ),
		m_pair( 0 )
	{
	}

	HashtableIterator( P* table, int cap ) :
		m_table( table ),
		m_cap( cap ),
		m_bucket( 0 ),
		m_pair( cap > 0 ? table : 0 )
	{
		skipFree();
	}

	P&		operator*() const		{return *m_pair;}
	P*		operator->() const		{return m_pair;}

	HashtableIterator<P>& operator++()
	{
		step();
		skipFree();
		return *this;
	}

	bool	operator==( const HashtableIterator<P>& other ) const		{return m_pair == other.m_pair;}
	bool	operator!=( const HashtableIterator<P>& other ) const		{return m_pair != other.m_pair;}

private:
	P*		m_table;
	int		m_cap;
	int		m_bucket;
	P*		m_pair;

	void step()
	{
		if ( m_pair->next )
			m_pair = m_pair->next;
		else if ( ++m_bucket < m_cap )
			m_pair = m_table + m_bucket;
		else
			m_pair = 0;
	}

	void skipFree()
	{
		while ( m_pair && !m_pair->used )
			step();
	}
};


} // lang


#endif // _LANG_HASHTABLEITERATOR_H
