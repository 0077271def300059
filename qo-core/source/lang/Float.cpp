#include <lang/Float.h>
#include <lang/FormatException.h>
#include <lang/String.h>
#include <lang/throwError.h>
#include <float.h>
#include <math.h>


namespace lang
{


// Halfway between FLT_MAX and the next power of two: from here on,
// rounding to nearest gives infinity; below it, FLT_MAX.
static const double FLOAT_OVERFLOW = 0x1.ffffffp+127;


/**
 * Rounds to single precision as the hardware does, without converting a
 * value beyond the float range, which C++ leaves undefined.
 */
static float roundToFloat( double value )
{
	double magnitude = fabs( value );
	if ( magnitude <= FLT_MAX || isinf(magnitude) )
		return (float)value;
	float limit = magnitude >= FLOAT_OVERFLOW ? HUGE_VALF : FLT_MAX;
	return value < 0.0 ? -limit : limit;
}


float Float::parse( const char* text, const char** end, int* err )
{
	int code = 0;
	double value = String::scanDouble( text, end, &code );
	if ( err )
		*err = code;
	else if ( code != 0 )
		throwError( FormatException(Format("Double::parse({0}) failed", text)) );
	return roundToFloat( value );
}


} // lang
