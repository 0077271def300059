/*
 * Turns the device identifier into text: its SHA-1 digest in a zero-filled buffer, written four
 * table characters per three bytes.
 */
#include <pf/DeviceIDImpl.h>
#include <lang/throwError.h>
#include <openssl/sha.h>
#include <memory>
#include <new>
#include <string.h>


namespace pf
{


const char* const base64Codes = "ZaYbXcWdVeUfTgShRiQjPkOlNmMnLoKpJqIrHsGtFuEvDwCxByAz0918273645-_.~";

// The digest always fits, whatever the identifier's length.
static const int MIN_BUFFER_SIZE = 32;


lang::String DeviceIDImpl::hashIdentifier( const lang::String& identifier )
{
	const int n = identifier.length();
	// Rounds up to groups of three: 40 characters give 42 bytes, 14 groups, 56 characters.
	const int len = (n + 2) / 3 * 3;

	const int bufferSize = len > MIN_BUFFER_SIZE ? len : MIN_BUFFER_SIZE;
	std::unique_ptr<unsigned char[]> buffer( new( std::nothrow ) unsigned char[bufferSize] );
	if ( !buffer )
		lang::throw_OutOfMemoryException();
	// Bytes past the 20-byte digest stay zero, so the text is the same on every call.
	memset( buffer.get(), 0, bufferSize );
	SHA1( reinterpret_cast<const unsigned char*>(identifier.c_str()), n, buffer.get() );

	lang::String text;
	for ( int i = 0 ; i < len ; i += 3 )
	{
		const unsigned b0 = buffer[i];
		const unsigned b1 = buffer[i+1];
		const unsigned b2 = buffer[i+2];
		// Each index is six bits, 0..63, so only the table's first 64 entries are reached.
		text += base64Codes[b0 >> 2];
		text += base64Codes[((b0 & 3) << 4) | (b1 >> 4)];
		text += base64Codes[((b1 & 15) << 2) | (b2 >> 6)];
		text += base64Codes[b2 & 63];
	}
	return text;
}

lang::String DeviceIDImpl::getDeviceIDHash() const
{
	return hashIdentifier( getDeviceIdentifier() );
}


} // pf
