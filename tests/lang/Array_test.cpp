/*
 * Tests lang::Array: how capacity grows with element size, setNewCapacity, resize and
 * resizeForOverwrite, insert and remove, and assignment. It also checks that growth is
 * exception-safe. capacitiesWhileAdding records the capacity after each add, and growthSteps
 * reduces that list to the adds where it changed. Long heap-backed strings make a dangling copy
 * visible under a sanitizer. Fragile and MovesOnGrowth let a test decide when an element copy
 * throws, and Fragile counts live instances so a leaked or half-built block shows up in the count.
 */
#include <lang/Array.h>
#include <lang/Exception.h>
#include <lang/String.h>
#include <StringText.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>


using lang::Array;
using lang::String;


namespace
{


// Element types of 16 and 32 bytes, so the 32-byte floor of a first allocation yields 2 and 1
// elements.
struct Bytes16	{char b[16];};
struct Bytes32	{char b[32];};

/** Capacity after each of n appends to an empty array. */
template <class T> std::vector<int> capacitiesWhileAdding( int n )
{
	Array<T> a;
	std::vector<int> caps;
	for ( int i = 0 ; i < n ; ++i )
	{
		// Each add uses a default-constructed element, so only the capacity after the add matters.
		a.add( T() );
		caps.push_back( a.capacity() );
	}
	return caps;
}

/** Index of each add at which the capacity changed, with the new capacity. */
std::vector<std::pair<int,int>> growthSteps( const std::vector<int>& caps )
{
	std::vector<std::pair<int,int>> steps;
	// Starting from 0 makes the first add always a step. For example, caps {8,8,…,8,16} yields
	// {1,8},{9,16}, where the first number is the element count after that add.
	int last = 0;
	for ( size_t i = 0 ; i < caps.size() ; ++i )
	{
		if ( caps[i] != last )
			steps.push_back( {(int)i + 1, caps[i]} );
		last = caps[i];
	}
	return steps;
}

/** A text long enough to live on the heap, so a dangling copy shows under the sanitizer. */
String longText( const char* tag )
{
	return String( tag ) + " is a text well past the inside storage";
}

typedef std::vector<std::pair<int,int>> Steps;

/**
 * An element whose copy can be told to fail after a number of copies.
 * Live instances are counted, so a block lost on the way shows up.
 */
struct Fragile
{
	static inline int	sm_live = 0;
	// Counts down once per copy assignment. With 3 the fourth assignment throws, and with 0 the
	// very next one does.
	static inline int	sm_copiesLeft = -1;		// negative: copying never fails

	int		value = 0;

	Fragile()							{++sm_live;}
	Fragile( int v ) : value( v )		{++sm_live;}
	Fragile( const Fragile& other ) : value( other.value )	{++sm_live;}
	~Fragile()							{--sm_live;}

	// Only assignment can fail; the constructors always succeed and just track sm_live.
	Fragile& operator=( const Fragile& other )
	{
		if ( sm_copiesLeft == 0 )
			throw std::runtime_error( "copy failed" );
		if ( sm_copiesLeft > 0 )
			--sm_copiesLeft;
		value = other.value;
		return *this;
	}
};

/** Copying always fails once armed, but moving cannot throw and never fails. */
struct MovesOnGrowth
{
	static inline bool	sm_copyFails = false;

	int		value = 0;

	MovesOnGrowth() = default;
	MovesOnGrowth( int v ) : value( v )	{}
	MovesOnGrowth( const MovesOnGrowth& ) = default;
	MovesOnGrowth( MovesOnGrowth&& ) noexcept = default;
	MovesOnGrowth& operator=( MovesOnGrowth&& ) noexcept = default;

	// Only copy assignment throws. The defaulted noexcept move assignment always succeeds, so
	// growth that moves elements gets through while the flag is set.
	MovesOnGrowth& operator=( const MovesOnGrowth& other )
	{
		if ( sm_copyFails )
			throw std::runtime_error( "copy failed" );
		value = other.value;
		return *this;
	}
};


} // namespace


// The first block holds at least 32 bytes of elements: 8 ints, 32 chars, 2 Bytes16 or 1 Bytes32.
// After that, each add to a full array doubles the count.
TEST( Array, CapacityDoublesFromAFloorOf32Bytes )
{
	EXPECT_EQ( (Steps{{1,8}, {9,16}, {17,32}}), growthSteps(capacitiesWhileAdding<int>(20)) );
	EXPECT_EQ( (Steps{{1,2}, {3,4}, {5,8}}), growthSteps(capacitiesWhileAdding<String>(8)) );
	EXPECT_EQ( (Steps{{1,32}, {33,64}}), growthSteps(capacitiesWhileAdding<char>(40)) );
	EXPECT_EQ( (Steps{{1,2}, {3,4}}), growthSteps(capacitiesWhileAdding<Bytes16>(4)) );
	EXPECT_EQ( (Steps{{1,1}, {2,2}, {3,4}}), growthSteps(capacitiesWhileAdding<Bytes32>(4)) );
}

// Requesting 3 on an empty array gets the 8-int floor. Requesting 100 beats double of 8 and is
// taken exactly, while 101 loses to double of 100, giving 200.
TEST( Array, SetNewCapacityTakesTheLargerOfRequestAndDouble )
{
	Array<int> a;
	a.setNewCapacity( 3 );
	EXPECT_EQ( 8, a.capacity() );
	a.setNewCapacity( 100 );
	EXPECT_EQ( 100, a.capacity() );
	a.setNewCapacity( 101 );
	EXPECT_EQ( 200, a.capacity() );
	EXPECT_EQ( 0, a.size() );
}

TEST( Array, GrowingKeepsElementsInOrder )
{
	// Nine adds cross the String growth points at adds 1, 3, 5 and 9, so elements are relocated
	// several times before being read back.
	Array<String> a;
	for ( int i = 0 ; i < 9 ; ++i )
		a.add( longText(std::to_string(i).c_str()) );
	ASSERT_EQ( 9, a.size() );
	for ( int i = 0 ; i < 9 ; ++i )
		EXPECT_EQ( longText(std::to_string(i).c_str()), a[i] );
}

TEST( Array, ResizeFillsGrowsAndResetsCutElements )
{
	Array<String> a;
	a.resize( 3, longText("x") );
	EXPECT_EQ( 3, a.size() );
	// Unlike add, resize on an empty array allocates exactly the requested count, with no 32-byte
	// floor.
	EXPECT_EQ( 3, a.capacity() );
	for ( const String& s : a )
		EXPECT_EQ( longText("x"), s );

	// Shrinking keeps the block; the cut slots are reset to empty strings so their heap text is
	// released.
	a.resize( 1 );
	EXPECT_EQ( 1, a.size() );
	EXPECT_EQ( 3, a.capacity() );
	EXPECT_EQ( 0, a.data()[1].length() );
	EXPECT_EQ( 0, a.data()[2].length() );

	// the fill is read before the block moves
	a.resize( 7, a[0] );
	// 7 is larger than double of 3, which is 6, so the request is taken exactly.
	EXPECT_EQ( 7, a.capacity() );
	for ( const String& s : a )
		EXPECT_EQ( longText("x"), s );
}

// A size computed from outside data that went negative must not reach before the block.
TEST( Array, NegativeSizesAreRefusedAndChangeNothing )
{
	Array<unsigned char> bytes;
	// Sizes stay within range only if a negative request is rejected before anything is touched,
	// including the most negative int.
	bytes.resize( 4, 7 );
	EXPECT_THROW( bytes.resize(-1), lang::Exception );
	EXPECT_THROW( bytes.resize(-2147483647 - 1), lang::Exception );
	EXPECT_THROW( bytes.resizeForOverwrite(-5), lang::Exception );
	// After the refusals, size and contents are as before.
	EXPECT_EQ( 4, bytes.size() );
	EXPECT_EQ( 7, bytes[3] );
}

TEST( Array, ResizeForOverwriteKeepsTheElementsBeforeAndResetsCutOnes )
{
	Array<int> a;
	a.resize( 3, 5 );
	// Only the first three elements have defined values after growing; the rest are left for the
	// caller to overwrite.
	a.resizeForOverwrite( 100 );
	EXPECT_EQ( 100, a.size() );
	EXPECT_EQ( 5, a[2] );
	a.resizeForOverwrite( 1 );
	EXPECT_EQ( 1, a.size() );
	// Shrinking resets the cut slot even in this mode.
	EXPECT_EQ( 0, a.data()[2] );
}

TEST( Array, AddOfOwnElementWhileFullSurvivesTheMove )
{
	Array<String> a;
	a.add( longText("first") );
	a.add( longText("second") );
	// The array is full, so the next add must move to a new block while a[0] still refers into the
	// old one.
	ASSERT_EQ( a.size(), a.capacity() );

	a.add( a[0] );
	EXPECT_EQ( 4, a.capacity() );
	EXPECT_EQ( longText("first"), a[2] );

	// No growth here, but shifting right would move "second" into slot 2. The argument must
	// therefore be read before the shift for "first" to land at index 0.
	a.add( 0, a[2] );
	EXPECT_EQ( longText("first"), a[0] );
}

TEST( Array, InsertAtIndex )
{
	struct Case
	{
		int			index;
		const char*	want;
	};
	// Index 3 equals the size, so that case appends.
	const Case cases[] =
	{
		{0, "xabc"},
		{1, "axbc"},
		{3, "abcx"},
	};
	for ( const Case& c : cases )
	{
		Array<char> a;
		a.add( 'a' );
		a.add( 'b' );
		a.add( 'c' );
		a.add( c.index, 'x' );
		EXPECT_EQ( std::string(c.want), std::string(a.begin(), a.end()) ) << "index " << c.index;
	}
}

TEST( Array, RemoveShiftsDownAndResetsTheLastSlot )
{
	Array<String> a;
	a.add( longText("a") );
	a.add( longText("b") );
	a.add( longText("c") );

	// Removing shifts the rest down, and the vacated last slot is reset to an empty string.
	a.remove( 0 );
	ASSERT_EQ( 2, a.size() );
	EXPECT_EQ( longText("b"), a[0] );
	EXPECT_EQ( longText("c"), a[1] );
	EXPECT_EQ( 0, a.data()[2].length() );

	a.remove( 1 );
	a.remove( 0 );
	EXPECT_EQ( 0, a.size() );
	EXPECT_EQ( 0, a.data()[0].length() );
}

TEST( Array, AssignmentCopiesAndResetsTheRest )
{
	Array<String> small;
	small.add( longText("s") );

	Array<String> big;
	for ( int i = 0 ; i < 4 ; ++i )
		big.add( longText("b") );

	// Assigning a shorter array keeps the capacity of 4 and resets the slots past the new size.
	big = small;
	EXPECT_EQ( 1, big.size() );
	EXPECT_EQ( 4, big.capacity() );
	EXPECT_EQ( longText("s"), big[0] );
	for ( int i = 1 ; i < 4 ; ++i )
		EXPECT_EQ( 0, big.data()[i].length() );

	Array<String> grown;
	grown.add( longText("g") );
	big.resize( 4, longText("b") );
	// The target holds only 2, so it reallocates to exactly the source size of 4.
	grown = big;
	EXPECT_EQ( 4, grown.size() );
	EXPECT_EQ( 4, grown.capacity() );
	EXPECT_EQ( longText("s"), grown[0] );
	for ( int i = 1 ; i < 4 ; ++i )
		EXPECT_EQ( longText("b"), grown[i] );

	Array<String> copy( grown );
	const Array<String>& itself = grown;
	// Self-assignment must leave the contents intact, and the earlier copy owns separate storage.
	grown = itself;
	EXPECT_EQ( 4, grown.size() );
	copy[0] = "changed";
	EXPECT_EQ( longText("s"), grown[0] );
}

TEST( Array, GrowthThatFailsToCopyLeavesTheArrayAsItWas )
{
	// the copy fails on the first, a middle and the last element
	const int FULL = 8;
	// Failing at 0, 3 and 7 fails on the first, a middle and the last element copied into the new
	// block.
	for ( int failAt : {0, 3, FULL - 1} )
	{
		{
			Array<Fragile> a;
			for ( int i = 0 ; i < FULL ; ++i )
				a.add( Fragile(10 + i) );
			ASSERT_EQ( FULL, a.capacity() );
			const Fragile* block = a.data();

			Fragile::sm_copiesLeft = failAt;
			EXPECT_THROW( a.add(Fragile(99)), std::runtime_error ) << failAt;
			Fragile::sm_copiesLeft = -1;

			// On failure the old block, capacity, size and values stay. sm_live back at 8 shows
			// the new block's elements were destroyed.
			EXPECT_EQ( block, a.data() ) << failAt;
			EXPECT_EQ( FULL, a.capacity() ) << failAt;
			ASSERT_EQ( FULL, a.size() ) << failAt;
			for ( int i = 0 ; i < FULL ; ++i )
				EXPECT_EQ( 10 + i, a[i].value ) << failAt << " element " << i;
			EXPECT_EQ( FULL, Fragile::sm_live ) << "the new block was not freed, fail at " << failAt;

			// Once disarmed, the same add succeeds and grows normally.
			a.add( Fragile(99) );
			EXPECT_EQ( 99, a[FULL].value );
		}
		// Every instance is gone once the array leaves scope.
		EXPECT_EQ( 0, Fragile::sm_live );
	}
}

TEST( Array, GrowthMovesElementsWhoseMoveCannotThrow )
{
	Array<MovesOnGrowth> a;
	for ( int i = 0 ; i < 2 ; ++i )
		a.add( MovesOnGrowth(i + 1) );

	MovesOnGrowth::sm_copyFails = true;
	// One past capacity forces a reallocation while copying would throw, so it only succeeds if
	// elements are moved.
	a.setNewCapacity( a.capacity() + 1 );
	MovesOnGrowth::sm_copyFails = false;

	ASSERT_EQ( 2, a.size() );
	EXPECT_EQ( 1, a[0].value );
	EXPECT_EQ( 2, a[1].value );
}
