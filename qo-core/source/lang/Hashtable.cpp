/*
 * Picks the bucket counts a Hashtable grows to.
 */
#include <lang/Hashtable.h>


namespace lang
{


static const int PRIME_CAPACITIES[] =
{
	37, 67, 131, 257, 521, 1031, 2053, 4099, 8209, 16411, 32771, 65543, 129403
};

static const int LARGEST_PRIME_CAPACITY = 129403;


int Hashtable_getLargerInt( int n )
{
	for ( int prime : PRIME_CAPACITIES )
	{
		if ( prime > n )
			return prime;
	}
	// Past the list, 129403 is added and the result forced odd: 129403 gives 258807.
	return ( n + LARGEST_PRIME_CAPACITY ) | 1;
}


} // lang
