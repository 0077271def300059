#ifndef _LANG_INTEGER_H
#define _LANG_INTEGER_H


namespace lang
{


/** Integer text parsing independent of the locale. */
class Integer
{
public:
	/**
	 * Reads a base-10 integer like strtol: leading white space, one optional sign, digits.
	 * Text without digits gives 0. end receives the position after the digits
	 * (the start of text when there are none). err is never written.
	 * Values beyond the int range saturate.
	 */
	static int	parse( const char* text, const char** end = 0, int* err = 0 );
};


} // lang


#endif // _LANG_INTEGER_H
