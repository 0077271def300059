/*
 * Throws on the first named number that is NaN or infinite, naming the thing made, its name and
 * the key; an empty list passes.
 */
#include "FiniteNumbers.h"
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <cmath>


void requireFiniteNumbers( const char* what, const lang::String& name, std::initializer_list<NamedNumber> numbers )
{
	for ( const NamedNumber& number : numbers )
	{
		if ( !std::isfinite(number.value) )
			lang::throwError( lang::Exception(lang::Format("{0} {1}: {2} is not a finite number: {3}", what, name, number.key, number.value)) );
	}
}
