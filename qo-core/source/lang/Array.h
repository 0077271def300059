#ifndef _LANG_ARRAY_H
#define _LANG_ARRAY_H


#include <lang/throwError.h>
#include <climits>
#include <new>
#include <type_traits>
#include <utility>


namespace lang
{


/**
 * Growable array of values. Every slot of the block is a constructed
 * element; slots at and beyond the size hold default values (but for the
 * new ones of resizeForOverwrite), so giving up an element releases what it
 * held at once. The capacity never shrinks.
 * Indexes are not checked.
 */
template <class T> class Array
{
public:
	Array() :
		m_data( 0 ),
		m_size( 0 ),
		m_cap( 0 )
	{
	}

	Array( const Array<T>& other ) :
		m_data( 0 ),
		m_size( 0 ),
		m_cap( 0 )
	{
		*this = other;
	}

	~Array()
	{
		delete[] m_data;
	}

	Array<T>& operator=( const Array<T>& other )
	{
		if ( this == &other )
			return *this;

		// the count and the blocks are read once: stores through m_data could alias the members
		const int count = other.m_size;
		if ( count > m_cap )
		{
			// nothing of ours survives, so let the move copy nothing
			resetFrom( 0 );
			m_size = 0;
			setNewCapacity( count );
		}
		T* data = m_data;
		const T* from = other.m_data;
		for ( int i = 0 ; i < count ; ++i )
			data[i] = from[i];
		resetFrom( count );
		m_size = count;
		return *this;
	}

	/** Block of n default-constructed elements. */
	static T* newArray( int n )
	{
		if ( n < 0 )
			throw_NegativeSizeException( n );
		T* data = new( std::nothrow ) T[n];
		if ( !data )
			throw_OutOfMemoryException();
		return data;
	}

	/** Grows the block for at least n elements: doubles, but never below 32 bytes' worth. */
	void setNewCapacity( int n )
	{
		int cap = grownCapacity();
		if ( n > cap )
			cap = n;

		// the old block stays untouched until every element made it across,
		// so a copy that throws leaves the array as it was
		T* data = newArray( cap );
		int keep = m_size < cap ? m_size : cap;
		try
		{
			for ( int i = 0 ; i < keep ; ++i )
				takeOver( data[i], m_data[i] );
		}
		catch ( ... )
		{
			delete[] data;
			throw;
		}
		delete[] m_data;
		m_data = data;
		m_cap = cap;
	}

	/**
	 * Sets the size to n; new elements take fill, which may be an element of this array.
	 * @exception Exception when n is negative, which would reach before the block.
	 */
	void resize( int n, const T& fill = T() )
	{
		if ( n < 0 )
			throw_NegativeSizeException( n );
		if ( n > m_size )
			growTo( n, fill );
		resetFrom( n );
		m_size = n;
	}

	/**
	 * Sets the size of an array of plain bytes or numbers to n without writing the new
	 * elements, for a caller that overwrites them all at once: a large block is then
	 * only paid for as it is filled.
	 */
	void resizeForOverwrite( int n )
	{
		static_assert( std::is_trivial<T>::value, "only plain values may be left unwritten" );
		if ( n < 0 )
			throw_NegativeSizeException( n );
		if ( n > m_cap )
			setNewCapacity( n );
		resetFrom( n );
		m_size = n;
	}

	/** Appends a copy of item, which may be an element of this array. */
	void add( const T& item )
	{
		T value( item );
		if ( m_size >= m_cap )
			setNewCapacity( m_size + 1 );
		m_data[m_size++] = value;
	}

	/** Inserts a copy of item at index (0 .. size). */
	void add( int index, const T& item )
	{
		T value( item );
		resize( m_size + 1 );
		for ( int i = m_size - 1 ; i > index ; --i )
			m_data[i] = m_data[i-1];
		m_data[index] = value;
	}

	/** Removes the element at index; the slot that was last is reset to a default value. */
	void remove( int index )
	{
		for ( int i = index ; i + 1 < m_size ; ++i )
			m_data[i] = m_data[i+1];
		--m_size;
		m_data[m_size] = T();
	}

	int			size() const					{return m_size;}
	int			capacity() const				{return m_cap;}
	T*			data()							{return m_data;}
	const T*	data() const					{return m_data;}
	T&			operator[]( int index )			{return m_data[index];}
	const T&	operator[]( int index ) const	{return m_data[index];}
	T*			begin()							{return m_data;}
	T*			end()							{return m_data + m_size;}
	const T*	begin() const					{return m_data;}
	const T*	end() const						{return m_data + m_size;}

private:
	T*		m_data;
	int		m_size;
	int		m_cap;

	/** Twice the capacity, or the smallest count whose bytes reach 32 when that is less. */
	int grownCapacity() const
	{
		long long doubled = 2LL * m_cap;
		if ( doubled * (long long)sizeof(T) < 32 )
			return (int)( (32 + sizeof(T) - 1) / sizeof(T) );
		return doubled > INT_MAX ? INT_MAX : (int)doubled;
	}

	/** Fills the elements from the size up to n with fill, which may be an element of this array. */
	void growTo( int n, const T& fill )
	{
		T value( fill );
		if ( n > m_cap )
			setNewCapacity( n );
		// a local block pointer lets byte arrays fill with one memset: stores through m_data could alias the members
		T* data = m_data;
		for ( int i = m_size ; i < n ; ++i )
			data[i] = value;
	}

	/** Moves when moving cannot throw, copies otherwise. */
	static void takeOver( T& to, T& from )
	{
		if constexpr ( std::is_nothrow_move_assignable<T>::value )
			to = std::move( from );
		else
			to = from;
	}

	void resetFrom( int index )
	{
		T* data = m_data;
		const int size = m_size;
		for ( int i = index ; i < size ; ++i )
			data[i] = T();
	}
};


} // lang


#endif // _LANG_ARRAY_H
