/*
 * Tests FileOutputStream's close. It writes out everything buffered, may be called twice, and
 * makes later writes throw. It also reports a failure that the earlier buffered write did not
 * show.
 */
#include "ErrorText.h"
#include "TempFolder.h"
#include <io/IOException.h>
#include <io/std/FileOutputStream.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>


TEST( FileOutputStreamTest, CloseWritesEverythingAndLaterWritesFail )
{
	TempFolder folder;
	const std::string path = folder.file( "level.lua" );
	io::FileOutputStream out( path.c_str() );
	out.write( "x = 1\n", 6 );
	out.close();
	// A second close throws nothing.
	out.close();

	FILE* fh = fopen( path.c_str(), "rb" );
	ASSERT_NE( nullptr, fh );
	char text[16] = {};
	EXPECT_EQ( 6u, fread(text, 1, sizeof(text), fh) );
	fclose( fh );
	EXPECT_EQ( "x = 1\n", std::string(text) );

	// After close, a write throws with the same message form as a device error, naming its byte
	// count.
	EXPECT_EQ( "Failed to write 1 bytes to " + path, thrownMessage<io::IOException>( [&]() {out.write("y", 1);} ) );
}

TEST( FileOutputStreamTest, CloseReportsALastWriteThatDidNotReachTheDisk )
{
	// The device takes the open and the buffered write, and fails only when the bytes go out.
	io::FileOutputStream out( "/dev/full" );
	out.write( "a buffered line\n", 16 );
	EXPECT_EQ( "Failed to save /dev/full", thrownMessage<io::IOException>( [&]() {out.close();} ) );
}
