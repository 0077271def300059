// The app settings file: the first line of the input is the key looked up,
// the rest is the file's text.
#include <pf/AppSettingsImpl.h>
#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <string>


extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	const char* text = reinterpret_cast<const char*>( data );
	const char* newline = static_cast<const char*>( memchr(text, '\n', size) );
	size_t keyLength = newline ? size_t(newline - text) : size;
	std::string key( text, keyLength );
	size_t rest = newline ? size - keyLength - 1 : 0;
	pf::AppSettingsImpl::findBoolean( newline ? newline + 1 : text + size, int(rest), key.c_str() );
	return 0;
}
