/* A library that announces that it was loaded: its constructor writes the file that
   QO_PLANTED_MARKER names. The service library tests plant it where a game looks. */
#include <stdio.h>
#include <stdlib.h>

__attribute__((constructor)) static void announceLoading( void )
{
	const char* marker = getenv( "QO_PLANTED_MARKER" );
	FILE* file = marker ? fopen( marker, "w" ) : NULL;
	if ( file )
	{
		fputs( "loaded\n", file );
		fclose( file );
	}
}
