// The frame for a screenshot is kept from inside the present callback, which must not
// throw: here every large allocation of the process can be made to fail.
#include <framework/iphone/Screenshot.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <new>
#include <string>
#include <TempFolder.h>


namespace
{


bool failLargeAllocations = false;
const size_t LARGE_ALLOCATION = 64 * 1024;


} // namespace


void* operator new( size_t size )
{
	if ( failLargeAllocations && size >= LARGE_ALLOCATION )
		throw std::bad_alloc();
	if ( void* memory = malloc(size > 0 ? size : 1) )
		return memory;
	throw std::bad_alloc();
}

void* operator new[]( size_t size )
{
	return ::operator new( size );
}

void* operator new( size_t size, const std::nothrow_t& ) noexcept
{
	try
	{
		return ::operator new( size );
	}
	catch ( const std::bad_alloc& )
	{
		return nullptr;
	}
}

void* operator new[]( size_t size, const std::nothrow_t& nothrow ) noexcept
{
	return ::operator new( size, nothrow );
}

// Kept out of line: inlined into a caller, the optimiser sees memory from operator new
// given to free and warns, not knowing that this operator new is malloc.
[[gnu::noinline]] void operator delete( void* memory ) noexcept					{free( memory );}
[[gnu::noinline]] void operator delete[]( void* memory ) noexcept				{free( memory );}
[[gnu::noinline]] void operator delete( void* memory, size_t ) noexcept			{free( memory );}
[[gnu::noinline]] void operator delete[]( void* memory, size_t ) noexcept		{free( memory );}
[[gnu::noinline]] void operator delete( void* memory, const std::nothrow_t& ) noexcept	{free( memory );}
[[gnu::noinline]] void operator delete[]( void* memory, const std::nothrow_t& ) noexcept	{free( memory );}


TEST( Screenshot, AFrameWithoutMemoryIsReportedAndNotWrittenInsteadOfThrown )
{
	TempFolder folder;
	std::string file = folder.file( "shot.png" );
	framework::Screenshot shot( file.c_str() );
	ASSERT_NE( nullptr, shot.frameBuffer(2, 2) );
	shot.kept();

	::testing::internal::CaptureStderr();
	failLargeAllocations = true;
	std::vector<uint8_t>* pixels = nullptr;
	EXPECT_NO_THROW( pixels = shot.frameBuffer(1024, 768) );
	failLargeAllocations = false;
	EXPECT_EQ( nullptr, pixels );
	EXPECT_FALSE( shot.write() ) << "the last frame shown was not kept: an earlier one is not the screenshot";
	std::string errors = ::testing::internal::GetCapturedStderr();
	EXPECT_NE( std::string::npos, errors.find("Out of memory for the screenshot's frame of 1024x768 pixels") ) << errors;
	EXPECT_NE( std::string::npos, errors.find("Failed to write screenshot " + file) ) << errors;
	bool opened = true;
	readFileBytes( file, &opened );
	EXPECT_FALSE( opened );

	// memory is back for the next frame
	pixels = shot.frameBuffer( 1024, 768 );
	ASSERT_NE( nullptr, pixels );
	shot.kept();
	EXPECT_TRUE( shot.write() );
	readFileBytes( file, &opened );
	EXPECT_TRUE( opened );
}
