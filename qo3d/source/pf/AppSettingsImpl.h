#ifndef _PF_APPSETTINGSIMPL_H
#define _PF_APPSETTINGSIMPL_H


#include <lang/Object.h>
#include <lang/String.h>


namespace pf
{


/** The platform's store of the application's settings. */
class AppSettingsImpl :
	public lang::Object
{
public:
	/** File of the application-data folder that holds the settings. */
	static const char* const	FILE_NAME;

	/** The boolean stored under the key; false when there is none. */
	bool	getBoolean( const lang::String& key ) const;

	/**
	 * The boolean of the key in the text of a settings file: "key=value"
	 * lines, '#' starting a comment line; "true" (in any case) and "1" are
	 * true; the last line of the key counts. False when no line has the key.
	 */
	static bool	findBoolean( const char* data, int length, const lang::String& key );
};


} // pf


#endif // _PF_APPSETTINGSIMPL_H
