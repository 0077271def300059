/*
 * Tests the lang and io exception classes. throwAndCatch raises each exception through
 * lang::throwError. An inner io::IOException handler records and rethrows, then an outer
 * lang::Exception handler records the message, and a lang::Throwable catch-all records nothing.
 * The other tests cover empty messages, copying, showExceptionDialog output and a FormatException
 * raised by a malformed format.
 */
#include <lang/Exception.h>
#include <lang/FormatException.h>
#include <lang/OutOfMemoryException.h>
#include <lang/ThreadInterruptedException.h>
#include <lang/throwError.h>
#include <io/IOException.h>
#include <io/FileNotFoundException.h>
#include <io/DataCorruptedException.h>
#include <ErrorText.h>
#include <gtest/gtest.h>
#include <string>


namespace
{


struct Caught
{
	bool	asException = false;
	bool	asIOException = false;
	std::string message;
};

template <class E> Caught throwAndCatch( const E& e )
{
	Caught caught;
	try
	{
		try
		{
			lang::throwError( e );
		}
		catch ( io::IOException& )
		{
			caught.asIOException = true;
			// Rethrowing the same object lets the outer handler show whether an IOException is
			// also caught as lang::Exception.
			throw;
		}
	}
	catch ( lang::Exception& ex )
	{
		caught.asException = true;
		caught.message = messageOf( ex );
	}
	catch ( lang::Throwable& )
	{
	}
	return caught;
}


TEST( Exception, HandlersCatchByClassAndBase )
{
	const lang::Format msg( "Failed to open {0}", "a.png" );
	struct Case
	{
		const char*		name;
		Caught			caught;
		bool			asException;
		bool			asIOException;
	};
	// Plain Throwable reaches neither recording handler, so both flags stay false.
	const Case cases[] =
	{
		{"Throwable", throwAndCatch(lang::Throwable(msg)), false, false},
		{"Exception", throwAndCatch(lang::Exception(msg)), true, false},
		{"FormatException", throwAndCatch(lang::FormatException(msg)), true, false},
		{"OutOfMemoryException", throwAndCatch(lang::OutOfMemoryException(msg)), true, false},
		{"ThreadInterruptedException", throwAndCatch(lang::ThreadInterruptedException(msg)), true, false},
		{"IOException", throwAndCatch(io::IOException(msg)), true, true},
		{"FileNotFoundException", throwAndCatch(io::FileNotFoundException(msg)), true, true},
		{"DataCorruptedException", throwAndCatch(io::DataCorruptedException(msg)), true, true},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.name );
		EXPECT_EQ( c.asException, c.caught.asException );
		EXPECT_EQ( c.asIOException, c.caught.asIOException );
		// Only the lang::Exception handler reads the message, so other cases have none to compare.
		if ( c.asException )
		{
			EXPECT_EQ( "Failed to open a.png", c.caught.message );
		}
	}
}

TEST( Exception, OutOfMemoryHasEmptyMessage )
{
	EXPECT_EQ( "", thrownMessage<lang::OutOfMemoryException>([]{ lang::throw_OutOfMemoryException(); }) );
}

TEST( Exception, DefaultConstructedHasEmptyMessage )
{
	EXPECT_EQ( "", messageOf(io::IOException()) );
}

TEST( Exception, CopyKeepsWholeMessage )
{
	// Mixed argument types all survive the copy; the double 2.5 formats as "2.5".
	lang::Exception original( lang::Format("{0}-{1}-{2}-{3}", "a", 1, "c", 2.5) );
	lang::Exception copy( original );
	EXPECT_EQ( "a-1-c-2.5", messageOf(copy) );
}

TEST( Exception, ShowExceptionDialogPrintsMessageToStdout )
{
	io::IOException e( lang::Format("Failed to open {0}", "a.png") );
	testing::internal::CaptureStdout();
	e.showExceptionDialog();
	// The dialog writes the message with an "EXCEPTION: " prefix and a trailing newline.
	EXPECT_EQ( "EXCEPTION: Failed to open a.png\n", testing::internal::GetCapturedStdout() );
}

TEST( Exception, MalformedMessageThrowsFormatExceptionFromConstructor )
{
	// The string has a single argument, so {1} is out of range; position 8 is where that index
	// digit sits, counting from 0.
	EXPECT_EQ( "Failed to format \"Failed {1}\", invalid argument index at 8",
		thrownMessage<lang::FormatException>([]{ lang::Exception e( lang::Format("Failed {1}", "only one") ); }) );
}


} // namespace
