#ifndef _LANG_HASHTABLE_H
#define _LANG_HASHTABLE_H


#include <lang/Hash.h>
#include <lang/HashtableIterator.h>
#include <lang/HashtablePair.h>
#include <lang/Object.h>
#include <lang/throwError.h>
#include <new>


namespace lang
{


/**
 * The capacity a hash table grows to from n: the next of a fixed list
 * of primes up to 129403, then steps of 129403 kept odd.
 */
int Hashtable_getLargerInt( int n );


/**
 * Maps keys to values in chained buckets. Each bucket's first pair lives
 * in the bucket array itself, so well-spread keys need no further
 * allocation. The table grows when count + 1 reaches capacity times the
 * load factor and never shrinks. H gives the hash code and the equality.
 */
template <class K, class V, class H = Hash<K> > class Hashtable :
	public Object
{
public:
	typedef HashtablePair<K,V>					Pair;
	typedef HashtableIterator<Pair>				Iterator;
	typedef HashtableIterator<const Pair>		ConstIterator;

	Hashtable()
	{
		defaults();
	}

	Hashtable( const Hashtable<K,V,H>& other ) :
		Object()
	{
		defaults();
		*this = other;
	}

	~Hashtable()
	{
		deallocateTable( m_table, m_cap );
	}

	Hashtable<K,V,H>& operator=( const Hashtable<K,V,H>& other )
	{
		if ( this == &other )
			return *this;

		deallocateTable( m_table, m_cap );
		defaults();
		if ( other.m_table )
		{
			m_defaultValue = other.m_defaultValue;
			m_table = copyPairs( other.m_table, other.m_cap, other.m_cap );
			m_cap = other.m_cap;
			m_loadFactor = other.m_loadFactor;
			m_count = other.m_count;
			m_limit = other.m_limit;
		}
		return *this;
	}

	/** The value of key, or null when the key is absent. */
	V* get( const K& key )
	{
		Pair* pair = find( key );
		return pair ? &pair->value : 0;
	}

	const V* get( const K& key ) const
	{
		const Pair* pair = find( key );
		return pair ? &pair->value : 0;
	}

	/** Inserts key or replaces its value; may grow the table even when the key is present. */
	void put( const K& key, const V& value )
	{
		if ( m_count + 1 >= m_limit )
		{
			// key and value may live in this table, which growing frees
			K keyCopy( key );
			V valueCopy( value );
			grow();
			takePair( keyCopy )->value = valueCopy;
		}
		else
		{
			takePair( key )->value = value;
		}
	}

	/** The value of key, inserted with the default value when the key was new. */
	V& operator[]( const K& key )
	{
		if ( m_count + 1 >= m_limit )
		{
			K keyCopy( key );
			grow();
			return takePair( keyCopy )->value;
		}
		return takePair( key )->value;
	}

	/** Removes key if present; a chained pair is freed, a bucket's first pair stays for reuse. */
	void remove( const K& key )
	{
		if ( !m_table )
			return;

		Pair* prev = 0;
		for ( Pair* pair = bucketOf(m_table, m_cap, key) ; pair ; prev = pair, pair = pair->next )
		{
			if ( pair->used && H().equals(pair->key, key) )
			{
				freePair( pair );
				--m_count;
				if ( prev )
				{
					prev->next = pair->next;
					delete pair;
				}
				return;
			}
		}
	}

	/** Frees every entry; allocated pairs and the capacity stay. */
	void clear()
	{
		for ( int i = 0 ; i < m_cap ; ++i )
		{
			for ( Pair* pair = m_table + i ; pair ; pair = pair->next )
			{
				if ( pair->used )
				{
					freePair( pair );
					--m_count;
				}
			}
		}
	}

	/** Number of entries. */
	int				size() const				{return m_count;}

	/** Number of buckets, 0 before the first insertion. */
	int				capacity() const			{return m_cap;}

	Iterator		begin()						{return Iterator( m_table, m_cap );}
	Iterator		end()						{return Iterator();}
	ConstIterator	begin() const				{return ConstIterator( m_table, m_cap );}
	ConstIterator	end() const					{return ConstIterator();}

	/**
	 * The pair for key in the given bucket array: the used pair with an equal
	 * key, else the last free pair of the chain, else a new pair linked right
	 * after the bucket's first one. A pair handed out for a new key gets the
	 * key and the default value but is left for the caller to mark used.
	 */
	Pair* getPair( Pair* table, int cap, const K& key ) const
	{
		Pair* first = bucketOf( table, cap, key );
		Pair* freeOne = 0;
		for ( Pair* pair = first ; pair ; pair = pair->next )
		{
			if ( !pair->used )
				freeOne = pair;
			else if ( H().equals(pair->key, key) )
				return pair;
		}

		if ( !freeOne )
		{
			freeOne = new( std::nothrow ) Pair;
			if ( !freeOne )
				throw_OutOfMemoryException();
			freeOne->next = first->next;
			first->next = freeOne;
		}
		freeOne->key = key;
		freeOne->value = m_defaultValue;
		return freeOne;
	}

	/** Bucket array of n free pairs. */
	Pair* allocateTable( int n ) const
	{
		Pair* table = new( std::nothrow ) Pair[n];
		if ( !table )
			throw_OutOfMemoryException();
		return table;
	}

	/** Frees the chained pairs of the n buckets, then the bucket array. */
	void deallocateTable( Pair* table, int n ) const
	{
		for ( int i = 0 ; i < n ; ++i )
		{
			Pair* pair = table[i].next;
			while ( pair )
			{
				Pair* next = pair->next;
				delete pair;
				pair = next;
			}
		}
		delete[] table;
	}

private:
	int		m_cap;
	Pair*	m_table;
	float	m_loadFactor;
	int		m_count;
	int		m_limit;
	V		m_defaultValue;

	void defaults()
	{
		m_cap = 0;
		m_table = 0;
		m_loadFactor = 0.75f;
		m_count = 0;
		m_limit = 0;
		m_defaultValue = V();
	}

	static Pair* bucketOf( Pair* table, int cap, const K& key )
	{
		return table + ( H()(key) & 0x7fffffff ) % cap;
	}

	Pair* find( const K& key ) const
	{
		if ( m_count == 0 )
			return 0;

		for ( Pair* pair = bucketOf(m_table, m_cap, key) ; pair ; pair = pair->next )
		{
			if ( pair->used && H().equals(pair->key, key) )
				return pair;
		}
		return 0;
	}

	Pair* takePair( const K& key )
	{
		Pair* pair = getPair( m_table, m_cap, key );
		if ( !pair->used )
		{
			pair->used = true;
			++m_count;
		}
		return pair;
	}

	void freePair( Pair* pair )
	{
		pair->used = false;
		pair->key = K();
		pair->value = V();
	}

	/**
	 * The used pairs of a bucket array re-inserted into a new one of cap
	 * buckets, in bucket and chain order. The source stays untouched until
	 * the copy is complete, so a failed allocation leaves the table whole.
	 */
	Pair* copyPairs( Pair* src, int srcCap, int cap ) const
	{
		Pair* table = allocateTable( cap );
		try
		{
			for ( int i = 0 ; i < srcCap ; ++i )
			{
				for ( Pair* pair = src + i ; pair ; pair = pair->next )
				{
					if ( pair->used )
					{
						Pair* copy = getPair( table, cap, pair->key );
						copy->value = pair->value;
						copy->used = true;
					}
				}
			}
		}
		catch ( ... )
		{
			deallocateTable( table, cap );
			throw;
		}
		return table;
	}

	void grow()
	{
		int cap = Hashtable_getLargerInt( m_cap );
		Pair* table = copyPairs( m_table, m_cap, cap );
		deallocateTable( m_table, m_cap );
		m_table = table;
		m_cap = cap;
		m_limit = (int)( cap * m_loadFactor );
	}
};


} // lang


#endif // _LANG_HASHTABLE_H
