/*
 * Provides the default skip, which reads and discards through a 256-byte buffer, and seekTarget,
 * which validates seek targets for subclasses.
 */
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

int InputStream::seekTarget( int position, int size, int offset, SeekMode mode )
{
	long long origin;
	switch ( mode )
	{
	case SEEKMODE_BEGIN:	origin = 0; break;
	case SEEKMODE_CURRENT:	origin = position; break;
	case SEEKMODE_END:		origin = size; break;
	default:				return -1;
	}

	// computed wide, so that no offset can wrap around into the range
	long long target = origin + offset;
	// Example: position 10, size 20 and SEEKMODE_CURRENT with offset -15 give -5, which is
	// refused.
	if ( target < 0 || target > size )
		return -1;
	return (int)target;
}


} // io
