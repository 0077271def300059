#include <lang/Float.h>
#include <lang/FormatException.h>
#include <lang/String.h>
#include <lang/throwError.h>
#include <float.h>
#include <math.h>


namespace lang
{


float Float::parse( const char* text, const char** end, int* err )
{
	int code = 0;
	double value = String::scanDouble( text, end, &code );
	if ( err )
		*err = code;
	else if ( code != 0 )
		throwError( FormatException(Format("Double::parse({0}) failed", text)) );

	// Out-of-range values become infinities, as the rounding of the hardware does.
	if ( fabs(value) > FLT_MAX && !isinf(value) )
		return value < 0.0 ? -HUGE_VALF : HUGE_VALF;
	return (float)value;
}


} // lang
