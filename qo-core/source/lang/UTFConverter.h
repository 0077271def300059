#ifndef _LANG_UTFCONVERTER_H
#define _LANG_UTFCONVERTER_H


#include <lang/Converter.h>


namespace lang
{


/**
 * Converter for single-byte text, UTF-8, UTF-16 and UTF-32.
 * The unmarked UTF-16 and UTF-32 types mean the device's byte order,
 * which is little-endian.
 */
class UTFConverter :
	public Converter
{
public:
	// Fixed to int: stored encoding words may hold any value, which makes a converter that always fails.
	enum EncodingType : int
	{
		ENCODING_UNKNOWN	= 0,
		ENCODING_ASCII		= 1,
		ENCODING_UTF8		= 2,
		ENCODING_UTF16		= 3,
		ENCODING_UTF16BE	= 4,
		ENCODING_UTF16LE	= 5,
		ENCODING_UTF32		= 6,
		ENCODING_UTF32BE	= 7,
		ENCODING_UTF32LE	= 8,
	};

	explicit UTFConverter( EncodingType type );

	bool			decode( const void* begin, const void* end, int* bytesRead, int* codePoint ) const override;
	bool			encode( void* begin, void* end, int* bytesWritten, int codePoint ) const override;

	EncodingType	type() const		{return m_type;}

private:
	EncodingType	m_type;
};


} // lang


#endif // _LANG_UTFCONVERTER_H
