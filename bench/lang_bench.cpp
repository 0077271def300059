/*
 * Compares key lookup in lang::Hashtable with std::unordered_map, and repeated appends to
 * lang::String with std::string. Both lookup benchmarks use the same 10000 key texts, fill their
 * table before the timed loop, and add up every value found so the lookups are kept.
 */
#include <lang/Hashtable.h>
#include <lang/String.h>
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_map>
#include <vector>


namespace
{


const int KEY_COUNT = 10000;

/** The same key texts for each string type, made once per type. */
template <class S> const std::vector<S>& sampleKeys()
{
	// The static lambda runs once per string type on first use. Because 7919 times i differs for
	// each i, all 10000 keys are distinct; for example, i = 2 gives "images/sprite_15838.png".
	static const std::vector<S> made = []
	{
		std::vector<S> k;
		for ( int i = 0 ; i < KEY_COUNT ; ++i )
			k.push_back( S(("images/sprite_" + std::to_string(i * 7919) + ".png").c_str()) );
		return k;
	}();
	return made;
}


void BM_HashtableLookup( benchmark::State& state )
{
	const std::vector<lang::String>& keys = sampleKeys<lang::String>();
	lang::Hashtable<lang::String, int> table;
	for ( int i = 0 ; i < KEY_COUNT ; ++i )
		table.put( keys[i], i );

	long sum = 0;
	for ( auto _ : state )
	{
		for ( const lang::String& k : keys )
			sum += *table.get( k );
	}
	benchmark::DoNotOptimize( sum );
	state.SetItemsProcessed( state.iterations() * KEY_COUNT );
}
BENCHMARK( BM_HashtableLookup );

void BM_StdUnorderedMapLookup( benchmark::State& state )
{
	const std::vector<std::string>& keys = sampleKeys<std::string>();
	std::unordered_map<std::string, int> table;
	for ( int i = 0 ; i < KEY_COUNT ; ++i )
		table[keys[i]] = i;

	long sum = 0;
	for ( auto _ : state )
	{
		for ( const std::string& k : keys )
			sum += table.find( k )->second;
	}
	benchmark::DoNotOptimize( sum );
	state.SetItemsProcessed( state.iterations() * KEY_COUNT );
}
BENCHMARK( BM_StdUnorderedMapLookup );


const int APPEND_COUNT = 1000;

template <class S> void BM_StringAppend( benchmark::State& state )
{
	const S piece( "sprite_" );
	for ( auto _ : state )
	{
		// A new empty string each iteration means growth from zero is timed too: 1000 appends of
		// the 7-character piece come to 7000 characters.
		S s;
		for ( int i = 0 ; i < APPEND_COUNT ; ++i )
			s.append( piece );
		benchmark::DoNotOptimize( s.c_str() );
	}
	// Items are appends, 1000 per iteration, so both string types are reported per call of append.
	state.SetItemsProcessed( state.iterations() * APPEND_COUNT );
}
BENCHMARK_TEMPLATE( BM_StringAppend, lang::String );
BENCHMARK_TEMPLATE( BM_StringAppend, std::string );


} // namespace
