#ifndef _LANG_CONVERTER_H
#define _LANG_CONVERTER_H


#include <lang/Object.h>


namespace lang
{


/** Encoder and decoder of one code point at a time in some text encoding. */
class Converter :
	public Object
{
public:
	/**
	 * Decodes one code point from the bytes [begin, end).
	 * bytesRead receives the bytes it took (or skipped on failure).
	 */
	virtual bool	decode( const void* begin, const void* end, int* bytesRead, int* codePoint ) const = 0;

	/** Encodes codePoint at begin without passing end; bytesWritten receives the bytes it took. */
	virtual bool	encode( void* begin, void* end, int* bytesWritten, int codePoint ) const = 0;
};


} // lang


#endif // _LANG_CONVERTER_H
