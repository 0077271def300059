/*
 * Turns the level service's comma-separated reply into its text entries and two integers. The
 * constructor splits the text and rejects an odd field count. It then walks the pairs, pointing at
 * the Text slot a key names, so that one assignment fills both value and present. The two numeric
 * keys go through toInteger instead.
 */
#include "LevelServiceReply.h"
#include <lang/Array.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <climits>
#include <cmath>
#include <string.h>


LevelServiceReply::LevelServiceReply( const lang::String& text ) :
	secondsToNext( -1 ),
	error( 0 )
{
	const lang::Array<lang::String> fields = text.split( "," );
	// "url,a,today" gives three fields and throws before any entry is set.
	if ( fields.size() % 2 != 0 )
		lang::throwError( lang::Exception(lang::Format("Malformed response")) );

	for ( int i = 0; i + 1 < fields.size(); i += 2 )
	{
		const lang::String& key = fields[i];
		const lang::String& value = fields[i+1];
		Text* entry = nullptr;
		if ( key == "url" )
			entry = &url;
		else if ( key == "today" )
			entry = &today;
		else if ( key == "error-message" )
			entry = &errorMessage;
		else if ( key == "uid" )
			entry = &uid;
		else if ( key == "seconds-to-next" )
			secondsToNext = toInteger( value );
		else if ( key == "error" )
			error = toInteger( value );

		if ( entry )
		{
			entry->value = value;
			entry->present = true;
		}
	}
}

int LevelServiceReply::toInteger( const lang::String& text )
{
	const double value = lang::String::scanDouble( text.c_str(), nullptr, nullptr );
	// a service must not be able to make the conversion itself misbehave
	if ( std::isnan(value) )
		return 0;
	// Clamping before the cast keeps out-of-range values defined: "1e12" gives INT_MAX, while
	// "-3.9" reaches the cast and becomes -3.
	if ( value >= static_cast<double>(INT_MAX) )
		return INT_MAX;
	if ( value <= static_cast<double>(INT_MIN) )
		return INT_MIN;
	return static_cast<int>( value );
}
