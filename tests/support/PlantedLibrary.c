/* A library that announces that it was loaded: its constructor writes the file that
   the environment variable MARKER_VARIABLE names. The service library tests plant it
   where a game looks, built once as an intruder's library and once as the genuine one. */
#include <stdio.h>
#include <stdlib.h>

#ifndef MARKER_VARIABLE
#define MARKER_VARIABLE "QO_PLANTED_MARKER"
#endif

__attribute__((constructor)) static void announceLoading( void )
{
	const char* marker = getenv( MARKER_VARIABLE );
	FILE* file = marker ? fopen( marker, "w" ) : NULL;
	if ( file )
	{
		fputs( "loaded\n", file );
		fclose( file );
	}
}
