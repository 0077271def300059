#include <lang/Formattable.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>


namespace lang
{


// A plain cast is undefined outside the int range; saturate instead, and let NaN give 0.
static int truncateToInt( double v )
{
	if ( isnan(v) )
		return 0;
	if ( v >= 2147483647.0 )
		return INT_MAX;
	if ( v <= -2147483648.0 )
		return INT_MIN;
	return (int)v;
}

static bool isIntegerConversion( char c )
{
	return c == 'x' || c == 'X' || c == 'i' || c == 'd';
}


Formattable::Formattable() :
	m_num( 0.0 ),
	m_type( VALUE_NONE )
{
}

Formattable::Formattable( double value ) :
	m_num( value ),
	m_type( VALUE_NUMBER )
{
}

Formattable::Formattable( const char* str ) :
	m_num( 0.0 ),
	m_str( str ),
	m_type( VALUE_STRING )
{
}

Formattable::Formattable( const String& str ) :
	m_num( 0.0 ),
	m_str( str ),
	m_type( VALUE_STRING )
{
}

int Formattable::format( char* dst, int size, const String& pattern, int specPos ) const
{
	if ( m_type == VALUE_NUMBER )
		return formatNumber( dst, size, pattern, specPos );
	if ( m_type != VALUE_STRING )
		return 0;

	if ( size >= 1 )
		m_str.get( dst, size );
	return m_str.length();
}

int Formattable::formatNumber( char* dst, int size, const String& pattern, int specPos ) const
{
	int zeroWidth = 0;
	int decimals = 0;
	bool intDigits = false;
	bool afterPoint = false;

	int end = pattern.length();
	for ( int i = specPos ; i < end && pattern[i] != '}' ; ++i )
	{
		char c = pattern[i];
		if ( isIntegerConversion(c) )
		{
			const char conversion[] = {'%', c, 0};
			return snprintf( dst, size, conversion, truncateToInt(m_num) );
		}

		if ( c == '.' )
			afterPoint = true;
		else if ( afterPoint && (c == '0' || c == '#') )
			++decimals;
		else if ( c == '0' )
			++zeroWidth, intDigits = true;
		else if ( c == '#' )
			intDigits = true;
	}

	// Printing straight into dst leaves no fixed scratch to overflow: any width,
	// precision or magnitude prints whole, and the full length comes back even
	// when dst is too small.
	if ( decimals == 0 && !intDigits )
		return snprintf( dst, size, "%g", m_num );
	if ( zeroWidth == 0 )
		return snprintf( dst, size, "%.*f", decimals, m_num );
	return snprintf( dst, size, "%0*.*f", zeroWidth, decimals, m_num );
}


} // lang
