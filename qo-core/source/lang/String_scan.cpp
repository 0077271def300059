/*
 * Parses a decimal number with an optional sign, fraction and exponent from zero-terminated text.
 * scanDouble builds one DoubleScanner and runs its steps in order: whitespace, sign, integer
 * digits, fraction, then exponent, where each step either finishes the value or hands on to the
 * next. All digits go into one double that form scales by a power of ten and the sign. When given,
 * *end follows the scan position and *err receives a nonzero code for a malformed fraction or
 * exponent.
 */
#include <lang/String.h>
#include <lang/Character.h>
#include <float.h>
#include <math.h>


namespace lang
{


// Weights of the first eighteen fraction digits; entry k-1 is 10 to the power -k.
const double FRAC_TABLE[18] =
{
	1e-1, 1e-2, 1e-3, 1e-4, 1e-5, 1e-6, 1e-7, 1e-8, 1e-9,
	1e-10, 1e-11, 1e-12, 1e-13, 1e-14, 1e-15, 1e-16, 1e-17, 1e-18,
};


namespace
{


/**
 * State of one scanDouble call. The scan position always records the
 * character being examined; "the text ends" means the next byte is zero.
 */
class DoubleScanner
{
public:
	DoubleScanner( const char* text, const char** end, int* err ) :
		m_p( text ), m_end( end ), m_err( err ), m_sign( 1.0 ), m_value( 0.0 ), m_digits( false )
	{
		if ( m_err )
			*m_err = 0;
		// Set at once, so *end holds the start of the text even when scan returns before moving.
		mark();
	}

	double scan()
	{
		if ( *m_p == 0 )
			return 0.0;
		while ( Character::isWhitespace((unsigned char)*m_p) )
			advance();
		if ( *m_p == 0 )
			return 0.0;

		if ( *m_p == '+' || *m_p == '-' )
		{
			m_sign = *m_p == '-' ? -1.0 : 1.0;
			// A sign that is the last character gives 0, as for "-" alone.
			if ( endsHere() )
				return 0.0;
			advance();
		}

		bool endsAtPoint = false;
		double result = 0.0;
		// Example: "42" gathers 4, then 42, in scanInteger, sees the text end at '2' and returns
		// form(0.0), which is 42.
		if ( scanInteger(&result) || scanFraction(&endsAtPoint, &result) )
			return result;
		if ( endsAtPoint )
			return form( 0.0 );
		// Example: "1e5" leaves scanInteger at 'e' with the value 1; scanExponent reads 5 and
		// returns form(5.0), which is 100000.
		return scanExponent();
	}

private:
	const char*		m_p;
	const char**	m_end;
	int*			m_err;
	double			m_sign;
	double			m_value;
	bool			m_digits;

	void	mark()				{if ( m_end ) *m_end = m_p;}
	void	advance()			{++m_p; mark();}
	bool	endsHere() const	{return m_p[1] == 0;}
	double	infinity() const	{return m_sign * HUGE_VAL;}

	double fail( int code )
	{
		if ( m_err )
			*m_err = code;
		return 0.0;
	}

	/** True when result holds the final value. */
	bool scanInteger( double* result )
	{
		while ( Character::isDigit(*m_p) )
		{
			// Checked before multiplying, so a run of digits too long for a double gives signed
			// infinity.
			if ( fabs(m_value * 10.0) >= DBL_MAX )
				return *result = infinity(), true;
			m_value = m_value * 10.0 + (*m_p - '0');
			m_digits = true;
			if ( endsHere() )
				return *result = form(0.0), true;
			advance();
		}
		return false;
	}

	/** True when result holds the final value; endsAtPoint is set when the text ends at the point. */
	bool scanFraction( bool* endsAtPoint, double* result )
	{
		if ( *m_p != '.' )
			return false;
		if ( endsHere() )
		{
			*endsAtPoint = true;
			return false;
		}
		advance();
		// A point with a digit on neither side, as in ".x", gives 0 with error code 623.
		if ( !m_digits && !Character::isDigit(*m_p) )
			return *result = fail(623), true;

		double weight = 1.0;
		for ( int k = 1 ; Character::isDigit(*m_p) ; ++k )
		{
			// Example: "0.25" adds 2*0.1, then 5*0.01; past eighteen digits, each weight is a
			// tenth of the one before.
			weight = k <= 18 ? FRAC_TABLE[k-1] : weight * 0.1;
			m_value += (*m_p - '0') * weight;
			m_digits = true;
			if ( endsHere() )
				return *result = form(0.0), true;
			advance();
		}
		return false;
	}

	double scanExponent()
	{
		char c = *m_p;
		if ( c != 'e' && c != 'E' && c != 'd' && c != 'D' )
			return m_digits ? form(0.0) : 0.0;

		if ( endsHere() )
			return 0.0;
		advance();
		double expSign = 1.0;
		if ( *m_p == '+' || *m_p == '-' )
		{
			expSign = *m_p == '-' ? -1.0 : 1.0;
			if ( endsHere() )
				return 0.0;
			advance();
		}
		// A marker with no digits after it, as in "1ex", gives 0 with error code 648.
		if ( !Character::isDigit(*m_p) )
			return fail( 648 );

		double exponent = 0.0;
		for ( ;; )
		{
			exponent = exponent * 10.0 + (*m_p - '0');
			// An exponent too large for a double gives infinity when positive and 0 when negative.
			if ( exponent >= DBL_MAX )
				return expSign > 0.0 ? infinity() : 0.0;
			if ( endsHere() )
				break;
			advance();
			if ( !Character::isDigit(*m_p) )
				break;
		}
		return form( expSign * exponent );
	}

	double form( double power ) const
	{
		double p = pow( 10.0, power );
		// A power of ten that overflows gives signed infinity before the value is multiplied in.
		if ( fabs(p) >= DBL_MAX )
			return infinity();
		double result = m_sign * p * m_value;
		if ( fabs(result) >= DBL_MAX )
			return result < 0.0 ? -HUGE_VAL : HUGE_VAL;
		return result;
	}
};


} // namespace


double String::scanDouble( const char* text, const char** end, int* err )
{
	return DoubleScanner( text, end, err ).scan();
}


} // lang
