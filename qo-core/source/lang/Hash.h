#ifndef _LANG_HASH_H
#define _LANG_HASH_H


namespace lang
{


class String;


/**
 * Hash functor of a hash table's key type: the hash code and the
 * equality that the table uses for keys of that type.
 */
template <class K> class Hash;

/** Java-style string hash: h = 31*h + b over the bytes taken as signed. */
template <> class Hash<String>
{
public:
	int		operator()( const String& key ) const;
	bool	equals( const String& a, const String& b ) const;
};

template <> class Hash<unsigned short>
{
public:
	int		operator()( unsigned short key ) const						{return key;}
	bool	equals( unsigned short a, unsigned short b ) const			{return a == b;}
};

template <> class Hash<unsigned int>
{
public:
	int		operator()( unsigned int key ) const						{return (int)key;}
	bool	equals( unsigned int a, unsigned int b ) const				{return a == b;}
};


} // lang


#endif // _LANG_HASH_H
