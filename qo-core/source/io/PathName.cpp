/*
 * Builds normalised path names inside a fixed 500-byte buffer that each PathName owns. Each
 * constructor copies its text into a stack scratch array, and parse then copies it into the
 * buffer, turns backslashes into '/', folds "./" and "dir/../" steps with fold, and lets split
 * copy out the drive, folder, base name and suffix as separate zero-terminated parts. Every part
 * is a pointer into m_buf handed out by allocate, which only grows m_used and throws IOException
 * once 500 bytes would be passed. Absent parts point at the single empty byte allocated first.
 */
#include <io/PathName.h>
#include <io/IOException.h>
#include <lang/String.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <string.h>


namespace io
{


// Scratch sizes: one text of up to 249 bytes, or a folder of up to 249
// bytes and a name sharing the rest of 254 bytes with it.
static const int SINGLE_SCRATCH = 250;
static const int JOINED_SCRATCH = 254;


static bool startsWith( const char* s, const char* prefix )
{
	return 0 == strncmp( s, prefix, strlen(prefix) );
}

// Removes bytes [begin, end) and zeroes the bytes freed at the end of the text.
static void removeRange( char* begin, char* end )
{
	int tail = (int)strlen( end );
	int removed = (int)(end - begin);
	// tail + 1 moves the terminating zero along with the tail.
	memmove( begin, end, tail + 1 );
	memset( begin + tail + 1, 0, removed );
}

// Start of the removal for a step at p: just after the count-th '/'
// met when looking backwards from p-1, or the path's start.
static char* removalStart( char* path, char* p, int count )
{
	for ( char* q = p-1 ; q >= path ; --q )
	{
		if ( *q == '/' && --count == 0 )
			return q + 1;
	}
	return path;
}

// Folds "./" and "dir/../" steps in place. A leading "../" cannot be
// folded and ends the folding there.
static void fold( char* path )
{
	char* p = path;
	while ( p[0] != 0 && p[1] != 0 )
	{
		if ( startsWith(p,"./") )
		{
			// Example: in "a/./b" with p at 2, the start is 2, and removing [2,4) leaves "a/b".
			char* start = removalStart( path, p, 1 );
			removeRange( start, p+2 );
			// p goes back to the start of the removed step, so text that the removal joins up is
			// checked again.
			p = start;
		}
		else if ( startsWith(p,"../") )
		{
			// Example: "a/../../b" first becomes "../b" with p back at the path's start, so the
			// folding stops here.
			if ( p == path )
				break;
			// Example: in "a/b/../c" with p at 4, the '/' at 3 and then the '/' at 1 are met, so
			// the start is 2 and removing [2,7) leaves "a/c".
			char* start = removalStart( path, p, 2 );
			removeRange( start, p+3 );
			p = start;
		}
		else
		{
			++p;
		}
	}
}

static void throwTooLong( const lang::String& path )
{
	lang::throwError( IOException( lang::Format("Too long path name: \"{0}\"", path) ) );
}

static void throwTooLong( const lang::String& folder, const lang::String& name )
{
	lang::throwError( IOException( lang::Format("Too long path name: \"{0}\" and \"{1}\"", folder, name) ) );
}


PathName::PathName()
{
	m_used = 0;
	m_path = allocate( 1 );
	m_drive = m_dir = m_basename = m_suffix = m_path;
}

PathName::PathName( const lang::String& path )
{
	const int len = (int)strlen( path.c_str() );
	// A 249-byte text fits together with its zero; a 250-byte text throws.
	if ( len >= SINGLE_SCRATCH )
		throwTooLong( path );

	char scratch[SINGLE_SCRATCH];
	memcpy( scratch, path.c_str(), len+1 );
	parse( scratch, 0 );
}

PathName::PathName( const lang::String& folder, const lang::String& name )
{
	const int folderLen = (int)strlen( folder.c_str() );
	const int nameLen = (int)strlen( name.c_str() );
	// The test keeps the folder, its zero, the name and its zero within 254 bytes: a 200-byte
	// folder allows a name of up to 52 bytes.
	if ( folderLen > SINGLE_SCRATCH-1 || nameLen > JOINED_SCRATCH-2-folderLen )
		throwTooLong( folder, name );

	char scratch[JOINED_SCRATCH];
	memcpy( scratch, folder.c_str(), folderLen+1 );
	// The name starts after the folder's zero, so parse receives two separate texts.
	char* second = scratch + folderLen + 1;
	memcpy( second, name.c_str(), nameLen+1 );
	parse( scratch, second );
}

PathName::PathName( const PathName& other )
{
	copyFrom( other );
}

PathName& PathName::operator=( const PathName& other )
{
	if ( this != &other )
		copyFrom( other );
	return *this;
}

void PathName::copyFrom( const PathName& other )
{
	// Only the used bytes are copied. The part pointers are rebuilt as the same offsets into this
	// object's own buffer, because the other object's pointers point into its m_buf.
	memcpy( m_buf, other.m_buf, other.m_used );
	m_used = other.m_used;
	m_path = m_buf + (other.m_path - other.m_buf);
	m_drive = m_buf + (other.m_drive - other.m_buf);
	m_dir = m_buf + (other.m_dir - other.m_buf);
	m_basename = m_buf + (other.m_basename - other.m_buf);
	m_suffix = m_buf + (other.m_suffix - other.m_buf);
}

lang::String PathName::filename() const
{
	char scratch[SINGLE_SCRATCH];
	// The suffix keeps its '.', so the base "level" and the suffix ".txt" give "level.txt".
	const int baseLen = (int)strlen( m_basename );
	memcpy( scratch, m_basename, baseLen );
	strcpy( scratch+baseLen, m_suffix );
	return lang::String( scratch );
}

PathName PathName::parent() const
{
	char scratch[SINGLE_SCRATCH];
	strcpy( scratch, m_path );

	int len = (int)strlen( scratch );
	// One trailing '/' is dropped first, so "a/b/" yields "a" just as "a/b" does; a path with no
	// '/' gives the empty path.
	if ( len > 0 && scratch[len-1] == '/' )
		scratch[--len] = 0;

	char* slash = strrchr( scratch, '/' );
	if ( slash )
		*slash = 0;
	else
		scratch[0] = 0;

	PathName result;
	result.parse( scratch, 0 );
	return result;
}

char* PathName::allocate( int bytes )
{
	if ( m_used + bytes > BUFFER_SIZE )
	{
		lang::throwError( IOException( lang::Format("Path name buffer overflow, {0} bytes. Initial path name was \"{1}\".",
			(double)(m_used + bytes), m_path) ) );
	}

	char* block = m_buf + m_used;
	// Zeroing makes each block end with a terminator: parse and copyPart copy only text bytes and
	// rely on the zeros left here.
	memset( block, 0, bytes );
	m_used += bytes;
	return block;
}

void PathName::parse( const char* first, const char* second )
{
	// Example: folder "data" and name "/x" join as "data/x" and not "data//x".
	if ( second && *first && (*second == '\\' || *second == '/') )
		++second;

	// Until the path is copied, messages show the empty text as its name.
	m_used = 0;
	m_path = allocate( 1 );
	m_drive = m_dir = m_basename = m_suffix = m_path;

	const int firstLen = (int)strlen( first );
	const int secondLen = second ? (int)strlen( second ) : 0;
	// The extra 2 bytes leave room for a joining '/' and the terminating zero.
	char* path = allocate( firstLen + secondLen + 2 );
	memcpy( path, first, firstLen );
	if ( second )
	{
		char* end = path + firstLen;
		// No '/' is added after an empty folder or after one that already ends with a separator.
		if ( firstLen > 0 && end[-1] != '/' && end[-1] != '\\' )
			*end++ = '/';
		memcpy( end, second, secondLen );
	}

	// Backslashes are turned into '/' before folding, so fold and split only have to look for '/'.
	for ( char* c = path ; *c ; ++c )
	{
		if ( *c == '\\' )
			*c = '/';
	}
	fold( path );
	m_path = path;

	split();
}

char* PathName::copyPart( const char* begin, const char* end )
{
	const int len = (int)(end - begin);
	char* part = allocate( len + 1 );
	memcpy( part, begin, len );
	return part;
}

void PathName::split()
{
	// Example: "C:/data/level.txt" gives the drive "C:", the directory "/data/", the base name
	// "level" and the suffix ".txt"; ".cfg" gives an empty base name and the suffix ".cfg".
	const char* rest = m_path;
	const char* pathEnd = m_path + strlen( m_path );

	const char* colon = strchr( rest, ':' );
	if ( colon )
	{
		m_drive = copyPart( rest, colon+1 );
		rest = colon + 1;
	}

	const char* slash = strrchr( rest, '/' );
	if ( slash )
	{
		m_dir = copyPart( rest, slash+1 );
		rest = slash + 1;
	}

	// Only the last '.' after the last '/' counts, so "a.b.c" splits into "a.b" and ".c".
	const char* dot = strrchr( rest, '.' );
	if ( dot )
	{
		m_basename = copyPart( rest, dot );
		m_suffix = copyPart( dot, pathEnd );
	}
	else if ( *rest )
	{
		m_basename = copyPart( rest, pathEnd );
	}
}


bool PathName::hasParentStep( const char* path )
{
	// The text is checked as given and split only on '/': "a/../b" and ".." give true, while
	// "a/..b" gives false.
	for ( const char* part = path ; *part ; )
	{
		const char* end = strchr( part, '/' );
		size_t len = end ? static_cast<size_t>(end - part) : strlen( part );
		if ( len == 2 && part[0] == '.' && part[1] == '.' )
			return true;
		if ( !end )
			break;
		part = end + 1;
	}
	return false;
}


} // io
