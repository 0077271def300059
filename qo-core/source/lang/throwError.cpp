/*
 * Out-of-line throw helpers: each builds its exception and passes it to throwError, so
 * throwError.h itself needs none of the exception headers.
 */
#include <lang/throwError.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/OutOfMemoryException.h>


namespace lang
{


void throw_OutOfMemoryException()
{
	throwError( OutOfMemoryException() );
}

void throw_NegativeSizeException( int size )
{
	throwError( Exception( Format("Negative array size {0}", size) ) );
}


} // lang
