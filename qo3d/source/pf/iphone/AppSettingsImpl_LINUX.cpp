#include <pf/AppSettingsImpl.h>
#include <io/std/AppDataInputStream.h>
#include <lang/Exception.h>
#include <string.h>
#include <string>


namespace pf
{


const char* const AppSettingsImpl::FILE_NAME = "appsettings.cfg";

/** Settings files are a handful of lines; anything larger is not ours. */
static const int MAX_FILE_SIZE = 64 * 1024;


static std::string readSettingsFile()
{
	std::string text;
	try
	{
		io::AppDataInputStream in( AppSettingsImpl::FILE_NAME );
		char buf[1024];
		int got;
		while ( (got = in.read(buf, sizeof(buf))) > 0 && (int)text.size() < MAX_FILE_SIZE )
			text.append( buf, got );
	}
	catch ( const lang::Exception& )
	{
		// a missing or unreadable file holds no settings
	}
	return text;
}

static std::string trimmed( const std::string& s )
{
	size_t begin = s.find_first_not_of( " \t\r" );
	if ( begin == std::string::npos )
		return std::string();
	size_t end = s.find_last_not_of( " \t\r" );
	return s.substr( begin, end - begin + 1 );
}

static bool isTrue( const std::string& value )
{
	return strcasecmp( value.c_str(), "true" ) == 0 || value == "1";
}

bool AppSettingsImpl::getBoolean( const lang::String& key ) const
{
	std::string text = readSettingsFile();
	return findBoolean( text.data(), int(text.size()), key );
}

// The last line with the key wins, as a later edit of the file would expect.
bool AppSettingsImpl::findBoolean( const char* data, int length, const lang::String& key )
{
	std::string text( data, length > 0 ? size_t(length) : 0 );
	bool value = false;
	size_t pos = 0;
	while ( pos < text.size() )
	{
		size_t end = text.find( '\n', pos );
		if ( end == std::string::npos )
			end = text.size();
		std::string line = trimmed( text.substr(pos, end - pos) );
		pos = end + 1;

		size_t eq = line.find( '=' );
		if ( line.empty() || line[0] == '#' || eq == std::string::npos )
			continue;
		if ( trimmed(line.substr(0, eq)) == key.c_str() )
			value = isTrue( trimmed(line.substr(eq + 1)) );
	}
	return value;
}


} // pf
