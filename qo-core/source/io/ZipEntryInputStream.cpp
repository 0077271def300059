/*
 * Wraps one archive entry's bytes as an in-memory byte stream that carries the entry's name.
 */
#include <io/ZipEntryInputStream.h>


namespace io
{


ZipEntryInputStream::ZipEntryInputStream( const lang::String& name, const lang::Array<char>& bytes ) :
	ByteArrayInputStream( bytes.data(), bytes.size() )
{
	setName( name );
}


} // io
