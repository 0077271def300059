#include <lang/Hashtable.h>
#include <lang/String.h>
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_map>
#include <vector>


namespace
{


const int KEY_COUNT = 10000;

std::vector<std::string> makeKeys()
{
	std::vector<std::string> keys;
	for ( int i = 0 ; i < KEY_COUNT ; ++i )
		keys.push_back( "images/sprite_" + std::to_string(i * 7919) + ".png" );
	return keys;
}

const std::vector<std::string>& stdKeys()
{
	static const std::vector<std::string> keys = makeKeys();
	return keys;
}

const std::vector<lang::String>& langKeys()
{
	static std::vector<lang::String> keys;
	if ( keys.empty() )
	{
		for ( const std::string& k : stdKeys() )
			keys.push_back( lang::String(k.c_str()) );
	}
	return keys;
}


void BM_HashtableLookup( benchmark::State& state )
{
	const std::vector<lang::String>& keys = langKeys();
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
	const std::vector<std::string>& keys = stdKeys();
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

void BM_StringAppend( benchmark::State& state )
{
	const lang::String piece( "sprite_" );
	for ( auto _ : state )
	{
		lang::String s;
		for ( int i = 0 ; i < APPEND_COUNT ; ++i )
			s.append( piece );
		benchmark::DoNotOptimize( s.c_str() );
	}
	state.SetItemsProcessed( state.iterations() * APPEND_COUNT );
}
BENCHMARK( BM_StringAppend );

void BM_StdStringAppend( benchmark::State& state )
{
	const std::string piece( "sprite_" );
	for ( auto _ : state )
	{
		std::string s;
		for ( int i = 0 ; i < APPEND_COUNT ; ++i )
			s.append( piece );
		benchmark::DoNotOptimize( s.data() );
	}
	state.SetItemsProcessed( state.iterations() * APPEND_COUNT );
}
BENCHMARK( BM_StdStringAppend );


} // namespace
