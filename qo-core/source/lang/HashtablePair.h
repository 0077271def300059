#ifndef _LANG_HASHTABLEPAIR_H
#define _LANG_HASHTABLEPAIR_H


namespace lang
{


/**
 * One entry slot of a hash table's bucket chain. A free slot
 * (used false) holds a default key and value.
 */
template <class K, class V> class HashtablePair
{
public:
	K						key;
	V						value;
	HashtablePair<K,V>*		next;
	bool					used;

	HashtablePair() :
		key(),
		value(),
		next( 0 ),
		used( false )
	{
	}
};


} // lang


#endif // _LANG_HASHTABLEPAIR_H
