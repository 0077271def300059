#include <io/InputStream.h>


namespace io
{


InputStream::~InputStream()
{
}

int InputStream::skip( int n )
{
	if ( n <= 0 )
		return 0;

	char buf[256];
	int count = 0;
	while ( count < n )
	{
		int chunk = n - count < (int)sizeof(buf) ? n - count : (int)sizeof(buf);
		int got = read( buf, chunk );
		if ( got <= 0 )
			break;
		count += got;
	}
	return count;
}


} // io
