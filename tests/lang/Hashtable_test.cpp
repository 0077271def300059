/*
 * Tests lang::Hashtable: the bucket-count sequence, the Hash functors, when growth happens, and
 * the order of buckets and chains. Further tests cover removal and slot reuse, clear, copying, and
 * a long random-looking run checked against std::map. walkOrder records iteration order so tests
 * can pin the exact layout of buckets and chains, and keyOf/valueOf give distinct keys and
 * heap-held values.
 */
#include <lang/Hashtable.h>
#include <lang/String.h>
#include <StringText.h>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>


using lang::Hash;
using lang::Hashtable;
using lang::String;


namespace
{


// Unsigned int keys hash to themselves, so a key's bucket is key mod capacity and tests can pick
// colliding keys by arithmetic.
typedef Hashtable<unsigned int, int>	IntTable;
typedef Hashtable<String, String>		TextTable;

/** Keys in the order a full walk visits them: bucket order, then chain order. */
template <class K, class V> std::vector<K> walkOrder( const Hashtable<K,V>& t )
{
	std::vector<K> keys;
	for ( const typename Hashtable<K,V>::Pair& pair : t )
		keys.push_back( pair.key );
	return keys;
}

String keyOf( int i )
{
	return String( ("key-" + std::to_string(i)).c_str() );
}

/** A value long enough to live on the heap, so a dangling copy shows under the sanitizer. */
String valueOf( int i )
{
	return String( ("a value well past the inside storage #" + std::to_string(i)).c_str() );
}


} // namespace


// Results below the first prime are 37, and a listed prime moves on to the next one (37 gives 67).
// Beyond 129403 the results follow the table: 2*129403+1 for 129403 itself and 329403 for 200000.
TEST( Hashtable, LargerIntStepsThroughPrimesThenOddSteps )
{
	const struct
	{
		int		n;
		int		want;
	} cases[] =
	{
		{0, 37}, {36, 37}, {37, 67}, {67, 131}, {130, 131}, {257, 521}, {2053, 4099},
		{65543, 129403}, {129402, 129403}, {129403, 2 * 129403 + 1}, {200000, 329403},
	};
	for ( const auto& c : cases )
		EXPECT_EQ( c.want, lang::Hashtable_getLargerInt(c.n) ) << "n=" << c.n;
}

// The hash is h*31 + byte over signed bytes, wrapping at 32 bits: "ab" is 97*31+98 = 3105. 0xE9
// counts as -23, and "polygenelubricants" wraps to exactly INT_MIN.
TEST( Hashtable, StringHashIsSigned31PolynomialThatWraps )
{
	const struct
	{
		const char*	text;
		int			want;
	} cases[] =
	{
		{"", 0},
		{"ab", 3105},
		{"a\xE9", 31 * 97 - 23},
		{"hello", 99162322},
		{"\xC3\xA9t\xC3\xA9", -58817100},
		{"polygenelubricants", -2147483647 - 1},
	};
	for ( const auto& c : cases )
		EXPECT_EQ( c.want, Hash<String>()(String(c.text)) ) << c.text;

	EXPECT_TRUE( Hash<String>().equals(String("ab"), String("ab")) );
	EXPECT_FALSE( Hash<String>().equals(String("ab"), String("abc")) );
	// Small unsigned keys hash to their own value.
	EXPECT_EQ( 65535, Hash<unsigned short>()(65535) );
	EXPECT_EQ( 7, Hash<unsigned int>()(7u) );
}

TEST( Hashtable, KeysWhoseMaskedHashIsZeroLandInBucketZero )
{
	// both hash to 0 after masking the sign bit, so they share bucket 0
	TextTable t;
	t.put( "polygenelubricants", "p" );
	t.put( "", "empty" );
	// The first key put into a bucket stays at its head, so the later "" walks second.
	EXPECT_EQ( (std::vector<String>{"polygenelubricants", ""}), walkOrder(t) );
	EXPECT_EQ( String("empty"), *t.get("") );
}

// Lookups, remove and clear must all work before any bucket array exists, leaving capacity at 0.
TEST( Hashtable, EmptyTableAnswersAbsentWithoutBuckets )
{
	TextTable t;
	const TextTable& constant = t;
	EXPECT_EQ( nullptr, t.get("x") );
	EXPECT_EQ( nullptr, constant.get("x") );
	t.remove( "x" );
	t.clear();
	EXPECT_EQ( 0, t.capacity() );
	EXPECT_EQ( 0, t.size() );
	EXPECT_TRUE( t.begin() == t.end() );
}

// Each limit is capacity*3/4 rounded down. The check happens before a put: 26 puts stay at 37
// (25+1 < 27), the 27th grows to 67.
TEST( Hashtable, GrowsWhenCountPlusOneReachesTheLimit )
{
	// limits: 37 -> 27, 67 -> 50, 131 -> 98
	const struct
	{
		int		insertions;
		int		capacity;
	} cases[] =
	{
		{1, 37}, {26, 37}, {27, 67}, {49, 67}, {50, 131}, {97, 131}, {98, 257},
	};
	for ( const auto& c : cases )
	{
		TextTable t;
		for ( int i = 0 ; i < c.insertions ; ++i )
			t.put( keyOf(i), valueOf(i) );
		EXPECT_EQ( c.capacity, t.capacity() ) << c.insertions << " insertions";
		EXPECT_EQ( c.insertions, t.size() );
		for ( int i = 0 ; i < c.insertions ; ++i )
		{
			ASSERT_NE( nullptr, t.get(keyOf(i)) );
			EXPECT_EQ( valueOf(i), *t.get(keyOf(i)) );
		}
	}
}

// The growth check runs before the put learns the key is already present, so 26+1 reaching 27
// grows the table though the size stays 26.
TEST( Hashtable, ReplacingKeepsCountButMayStillGrow )
{
	TextTable t;
	for ( int i = 0 ; i < 26 ; ++i )
		t.put( keyOf(i), valueOf(i) );
	ASSERT_EQ( 37, t.capacity() );

	t.put( keyOf(3), "new" );
	EXPECT_EQ( 26, t.size() );
	EXPECT_EQ( 67, t.capacity() );
	EXPECT_EQ( String("new"), *t.get(keyOf(3)) );
}

// heldValue refers to storage inside the table, and this put grows it (26+1 reaches 27). The value
// must still arrive intact after the old storage is gone.
TEST( Hashtable, PutOfAKeyAndValueHeldByTheTableSurvivesGrowth )
{
	TextTable t;
	for ( int i = 0 ; i < 26 ; ++i )
		t.put( keyOf(i), valueOf(i) );

	const String& heldValue = *t.get( keyOf(0) );
	t.put( keyOf(100), heldValue );
	ASSERT_EQ( 67, t.capacity() );
	EXPECT_EQ( valueOf(0), *t.get(keyOf(100)) );

	for ( int i = 27 ; i < 49 ; ++i )
		t.put( keyOf(i), valueOf(i) );
	ASSERT_EQ( 49, t.size() );
	const String& heldKey = t.begin()->key;
	// heldKey points into the table and may not outlive the growth that operator[] triggers at
	// 49+1 = 50, so the key is copied for the later lookup.
	String key( heldKey );
	t[heldKey] = "via operator";
	EXPECT_EQ( 131, t.capacity() );
	EXPECT_EQ( 49, t.size() );
	EXPECT_EQ( String("via operator"), *t.get(key) );
}

// operator[] on a missing key inserts a default-constructed value, here 0, and counts it; later +=
// edits that same entry.
TEST( Hashtable, OperatorIndexInsertsDefaultAndCounts )
{
	IntTable t;
	EXPECT_EQ( 0, t[5] );
	EXPECT_EQ( 1, t.size() );
	t[5] += 3;
	t[5] += 4;
	EXPECT_EQ( 7, *t.get(5) );
	EXPECT_EQ( 1, t.size() );
}

TEST( Hashtable, CollidingKeysChainAfterTheBucketsFirstPair )
{
	// 1, 38 and 75 all fall in bucket 1 of 37
	IntTable t;
	t.put( 1, 10 );
	t.put( 38, 380 );
	// A colliding key goes right after the bucket's head pair, not at the end of the chain.
	EXPECT_EQ( (std::vector<unsigned int>{1, 38}), walkOrder(t) );
	t.put( 75, 750 );
	// So 75 lands between 1 and 38, and the walk shows bucket 0, then bucket 1's chain, then
	// bucket 2.
	EXPECT_EQ( (std::vector<unsigned int>{1, 75, 38}), walkOrder(t) );
	t.put( 0, 0 );
	t.put( 2, 20 );
	EXPECT_EQ( (std::vector<unsigned int>{0, 1, 75, 38, 2}), walkOrder(t) );
	EXPECT_EQ( 750, *t.get(75) );
	EXPECT_EQ( 380, *t.get(38) );
	// 112 = 3*37+1 also falls in bucket 1, so this miss walks the whole chain.
	EXPECT_EQ( nullptr, t.get(112) );
}

TEST( Hashtable, RemovedPairsAreReusedOrFreed )
{
	IntTable t;
	t.put( 1, 10 );
	t.put( 38, 380 );
	t.put( 75, 750 );
	const IntTable::Pair* first = &*t.begin();

	// the bucket's own first pair stays and is taken again
	t.remove( 1 );
	EXPECT_EQ( 2, t.size() );
	EXPECT_EQ( nullptr, t.get(1) );
	EXPECT_EQ( (std::vector<unsigned int>{75, 38}), walkOrder(t) );
	t.put( 112, 1120 );
	EXPECT_EQ( first, &*t.begin() );
	EXPECT_EQ( (std::vector<unsigned int>{112, 75, 38}), walkOrder(t) );

	// a chained pair is freed; its key comes back as a new pair after the first
	t.remove( 38 );
	EXPECT_EQ( (std::vector<unsigned int>{112, 75}), walkOrder(t) );
	t.put( 38, 381 );
	EXPECT_EQ( (std::vector<unsigned int>{112, 38, 75}), walkOrder(t) );
	EXPECT_EQ( 381, *t.get(38) );

	// Removing an absent key changes neither size nor capacity.
	t.remove( 999 );
	EXPECT_EQ( 3, t.size() );
	EXPECT_EQ( 37, t.capacity() );
}

// clear empties the table but keeps the bucket array, so later puts need no new allocation.
TEST( Hashtable, ClearFreesEntriesKeepsCapacity )
{
	TextTable t;
	for ( int i = 0 ; i < 40 ; ++i )
		t.put( keyOf(i), valueOf(i) );
	int cap = t.capacity();

	t.clear();
	EXPECT_EQ( 0, t.size() );
	EXPECT_EQ( cap, t.capacity() );
	EXPECT_EQ( nullptr, t.get(keyOf(3)) );
	EXPECT_TRUE( t.begin() == t.end() );

	t.put( keyOf(3), "back" );
	EXPECT_EQ( String("back"), *t.get(keyOf(3)) );
	EXPECT_EQ( 1, t.size() );
}

// Assignment drops the target's old entries and takes the source's entries and capacity; changes
// to the copy must not reach the source.
TEST( Hashtable, AssignmentCopiesEntriesIndependently )
{
	TextTable a;
	for ( int i = 0 ; i < 60 ; ++i )
		a.put( keyOf(i), valueOf(i) );

	TextTable b;
	b.put( "old", "gone" );
	b = a;
	EXPECT_EQ( a.size(), b.size() );
	EXPECT_EQ( a.capacity(), b.capacity() );
	EXPECT_EQ( nullptr, b.get("old") );
	for ( int i = 0 ; i < 60 ; ++i )
		EXPECT_EQ( valueOf(i), *b.get(keyOf(i)) );

	b.put( keyOf(0), "changed" );
	b.remove( keyOf(1) );
	EXPECT_EQ( valueOf(0), *a.get(keyOf(0)) );
	EXPECT_NE( nullptr, a.get(keyOf(1)) );

	TextTable c( a );
	const TextTable& itself = a;
	a = itself;
	EXPECT_EQ( 60, a.size() );
	EXPECT_EQ( 60, c.size() );
	// A copy-constructed table starts with no references of its own.
	EXPECT_EQ( 0, c.references() );

	// Assigning an empty table also gives up the bucket array, unlike clear.
	c = TextTable();
	EXPECT_EQ( 0, c.size() );
	EXPECT_EQ( 0, c.capacity() );
}

// i*7 % 1000 visits each of the 1000 keys three times, since 7 and 1000 share no factor. Every
// third step removes another key, so puts, replacements and removals interleave; size, lookups and
// a full walk must all match the map.
TEST( Hashtable, ManyKeysAgreeWithAReferenceMap )
{
	TextTable t;
	std::map<std::string, std::string> ref;
	for ( int i = 0 ; i < 3000 ; ++i )
	{
		String k = keyOf( i * 7 % 1000 );
		String v = valueOf( i );
		t.put( k, v );
		ref[k.c_str()] = v.c_str();
		if ( i % 3 == 0 )
		{
			String gone = keyOf( i % 1000 );
			t.remove( gone );
			ref.erase( gone.c_str() );
		}
	}

	EXPECT_EQ( (int)ref.size(), t.size() );
	for ( const auto& kv : ref )
	{
		const String* v = t.get( String(kv.first.c_str()) );
		ASSERT_NE( nullptr, v ) << kv.first;
		EXPECT_EQ( kv.second, v->c_str() );
	}
	int walked = 0;
	for ( const TextTable::Pair& pair : t )
	{
		++walked;
		EXPECT_EQ( 1u, ref.count(pair.key.c_str()) );
	}
	EXPECT_EQ( t.size(), walked );
}
