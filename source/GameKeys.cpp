/*
 * Supplies the game's secrets from outside the program. The two cipher keys come from one key
 * file, named once through setKeyFile and held in a static path that readCipherKeys reads. The
 * analytics key comes from an environment variable. Every read failure leaves as an
 * io::IOException whose text begins with the key file's name.
 */
#include "GameKeys.h"
#include "encrypt.h"
#include <io/IOException.h>
#include <io/std/FileInputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <stdlib.h>


const char* const	GameKeys::ANALYTICS_KEY_VARIABLE = "QO_ANALYTICS_KEY";

lang::String		GameKeys::sm_keyFile;


void GameKeys::setKeyFile( const lang::String& path )
{
	sm_keyFile = path;
}

const lang::String& GameKeys::keyFile()
{
	return sm_keyFile;
}

void GameKeys::readCipherKeys( lang::Array<unsigned char>* contentKey, lang::Array<unsigned char>* saveKey )
{
	// The key file must be named through setKeyFile before this call; an empty path fails at once,
	// without touching the file system.
	if ( sm_keyFile.length() == 0 )
		lang::throwError( io::IOException(lang::Format("No key file has been configured")) );

	lang::Array<unsigned char> bytes;
	try
	{
		io::FileInputStream in( sm_keyFile );
		int size = in.available();
		// The file must hold exactly two keys: with KEY_SIZE 32, a file of 64 bytes passes, and
		// one of 63 or 65 bytes is refused.
		if ( size != 2 * KEY_SIZE )
			lang::throwError( io::IOException(lang::Format("Key file {0} must hold {1} bytes (content key, then save key) but holds {2}",
				sm_keyFile, 2 * KEY_SIZE, size)) );
		bytes.resize( size );
		if ( in.read(bytes.begin(), size) != size )
			lang::throwError( io::IOException(lang::Format("Key file {0} ended early", sm_keyFile)) );
	}
	catch ( const io::IOException& e )
	{
		// Only the size check names the key file itself; the stream's own texts name
		// it too, so one prefix makes every failure read the same way.
		lang::String reason = e.getMessage().format();
		// Texts that already begin with "Key file " (the size check and the short read above) pass
		// through unchanged; every other stream failure gets that prefix.
		if ( reason.indexOf("Key file ") == 0 )
			throw;
		lang::throwError( io::IOException(lang::Format("Key file {0} cannot be read: {1}", sm_keyFile, reason)) );
	}

	contentKey->resize( KEY_SIZE );
	saveKey->resize( KEY_SIZE );
	// With KEY_SIZE 32, bytes 0 to 31 become the content key and bytes 32 to 63 become the save
	// key.
	for ( int i = 0; i < KEY_SIZE; ++i )
	{
		(*contentKey)[i] = bytes[i];
		(*saveKey)[i] = bytes[KEY_SIZE + i];
	}
	// The combined buffer is wiped once both keys are copied out, so only the two key arrays keep
	// the bytes.
	wipeKey( bytes.begin(), bytes.size() );
}

lang::String GameKeys::analyticsKey()
{
	const char* key = getenv( ANALYTICS_KEY_VARIABLE );
	// getenv gives null for an unset variable, which becomes an empty string.
	return key ? lang::String( key ) : lang::String();
}
