#ifndef _LANG_FLOAT_H
#define _LANG_FLOAT_H


namespace lang
{


/** Single-precision text parsing independent of the locale. */
class Float
{
public:
	/**
	 * Scans text with String::scanDouble and rounds the value to single precision.
	 * With err given, the scanner's code is stored there and nothing is thrown.
	 * @exception FormatException when err is null and the scanner reports a failure.
	 */
	static float	parse( const char* text, const char** end = 0, int* err = 0 );
};


} // lang


#endif // _LANG_FLOAT_H
