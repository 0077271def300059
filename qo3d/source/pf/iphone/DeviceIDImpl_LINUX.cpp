#include <pf/DeviceIDImpl.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <ctype.h>
#include <stdio.h>


namespace pf
{


const char* const DeviceIDImpl::MACHINE_ID_FILE = "/etc/machine-id";
const char* const DeviceIDImpl::FALLBACK_FILE_NAME = "device-id";

// The machine's identity must never be used as it is: it goes through a keyed
// hash under this application's own fixed key, so that the value is stable
// for this application but tells nothing about the machine and cannot be
// matched with what other programs derive from it. The key is no secret; it
// only has to be fixed and ours.
static const unsigned char APPLICATION_KEY[16] =
{
	0x6d, 0x0f, 0x3a, 0xc2, 0x91, 0x5e, 0x4b, 0x27,
	0xb8, 0x13, 0xe4, 0x7d, 0x0a, 0x96, 0x52, 0xcf,
};

static const int MACHINE_ID_BYTES = 16;
static const int IDENTIFIER_BYTES = DeviceIDImpl::IDENTIFIER_LENGTH / 2;


static int hexValue( int c )
{
	if ( c >= '0' && c <= '9' )
		return c - '0';
	if ( c >= 'a' && c <= 'f' )
		return c - 'a' + 10;
	if ( c >= 'A' && c <= 'F' )
		return c - 'A' + 10;
	return -1;
}

static lang::String toHex( const unsigned char* bytes, int count )
{
	static const char digits[] = "0123456789abcdef";
	lang::String text;
	for ( int i = 0 ; i < count ; ++i )
	{
		text += digits[bytes[i] >> 4];
		text += digits[bytes[i] & 15];
	}
	return text;
}

/** Reads up to size bytes of a small text file; the count read, or -1 when it cannot be opened. */
static int readSmallFile( const char* path, char* buf, int size )
{
	FILE* fh = fopen( path, "rb" );
	if ( !fh )
		return -1;
	int got = int( fread(buf, 1, size, fh) );
	fclose( fh );
	return got;
}

/**
 * The 16 bytes of a machine-id file: 32 hex digits and a newline. A file that
 * is missing, empty or not yet initialised gives false.
 */
static bool readMachineId( const lang::String& path, unsigned char* id )
{
	char text[64];
	int got = readSmallFile( path.c_str(), text, sizeof(text) );
	while ( got > 0 && isspace((unsigned char)text[got-1]) )
		--got;
	if ( got != MACHINE_ID_BYTES * 2 )
		return false;

	for ( int i = 0 ; i < MACHINE_ID_BYTES ; ++i )
	{
		int hi = hexValue( text[i*2] );
		int lo = hexValue( text[i*2+1] );
		if ( hi < 0 || lo < 0 )
			return false;
		id[i] = (unsigned char)( hi << 4 | lo );
	}
	return true;
}

static bool isIdentifier( const lang::String& text )
{
	if ( text.length() != DeviceIDImpl::IDENTIFIER_LENGTH )
		return false;
	for ( int i = 0 ; i < text.length() ; ++i )
		if ( hexValue(text.charAt(i)) < 0 )
			return false;
	return true;
}

static lang::String readStoredIdentifier()
{
	try
	{
		io::AppDataInputStream in( DeviceIDImpl::FALLBACK_FILE_NAME );
		char text[DeviceIDImpl::IDENTIFIER_LENGTH + 8];
		int got = in.read( text, sizeof(text) );
		while ( got > 0 && isspace((unsigned char)text[got-1]) )
			--got;
		lang::String id;
		if ( got > 0 )
			id.assign( text, got );
		return id;
	}
	catch ( const lang::Exception& )
	{
		return lang::String();
	}
}

/**
 * A random identifier, made the first time and read back afterwards. When it
 * cannot be stored the value still serves this run, and the next run tries again.
 */
static lang::String storedIdentifier()
{
	lang::String id = readStoredIdentifier();
	if ( isIdentifier(id) )
		return id;

	unsigned char bytes[IDENTIFIER_BYTES];
	if ( RAND_bytes(bytes, sizeof(bytes)) != 1 )
		lang::throwError( lang::Exception( lang::Format("Failed to make a device identifier") ) );
	id = toHex( bytes, sizeof(bytes) );
	try
	{
		io::AppDataOutputStream out( DeviceIDImpl::FALLBACK_FILE_NAME );
		lang::String line = id + "\n";
		out.write( line.c_str(), line.length() );
		out.close();
	}
	catch ( const lang::Exception& e )
	{
		lang::Debug::printf( "DeviceID: %s\n", e.getMessage().format().c_str() );
	}
	return id;
}

DeviceIDImpl::DeviceIDImpl( const lang::String& machineIdFile ) :
	m_machineIdFile( machineIdFile )
{
}

lang::String DeviceIDImpl::getDeviceIdentifier() const
{
	unsigned char machineId[MACHINE_ID_BYTES];
	if ( !readMachineId(m_machineIdFile, machineId) )
		return storedIdentifier();

	unsigned char mac[EVP_MAX_MD_SIZE];
	unsigned int macLength = 0;
	if ( !HMAC(EVP_sha256(), APPLICATION_KEY, sizeof(APPLICATION_KEY), machineId, sizeof(machineId), mac, &macLength) ||
		macLength < unsigned(IDENTIFIER_BYTES) )
		lang::throwError( lang::Exception( lang::Format("Failed to make a device identifier") ) );
	return toHex( mac, IDENTIFIER_BYTES );
}


} // pf
