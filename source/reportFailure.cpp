#include "reportFailure.h"
#include <lang/Format.h>
#include <stdio.h>


void reportFailure( const lang::String& what, const lang::Throwable& e )
{
	fprintf( stderr, "%s: %s\n", what.c_str(), e.getMessage().format().c_str() );
}
