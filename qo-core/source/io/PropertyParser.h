#ifndef _IO_PROPERTYPARSER_H
#define _IO_PROPERTYPARSER_H


#include <lang/Object.h>
#include <lang/String.h>
#include <lang/Array.h>


namespace io
{


/**
 * Property set: lines of key = value with "--" comments running to the
 * end of their line. Pairs are separated by line breaks or ';'. Keys are
 * lower-cased as they are read, values lose their surrounding blanks.
 * The text is split once; lookups are binary searches over the sorted pairs.
 *
 * Every lookup writes the parser's value buffer, so one parser must not
 * be used from two threads at once, even for lookups only.
 */
class PropertyParser :
	public lang::Object
{
public:
	/**
	 * Parses text at once; name is shown in every message.
	 * @exception IOException when a key is not followed by '='.
	 */
	PropertyParser( const lang::String& text, const lang::String& name );

	/**
	 * Replaces the whole content with the pairs of a new text.
	 * @exception IOException when a key is not followed by '='.
	 */
	void		reset( const lang::String& text, const lang::String& name );

	/** True when a pair has exactly this (lower-case) key. */
	bool		hasKey( const char* key ) const;

	/** Value text of the key, or 0 when absent. Valid until the next lookup on this parser. */
	const char*	getString( const char* key ) const;

	/**
	 * enabled/true/1/yes or disabled/false/0/no, in any letter case.
	 * @exception IOException when the key is absent or the value is none of these.
	 */
	bool		getBoolean( const char* key ) const;

	/**
	 * Whole number within the 32-bit signed range.
	 * @exception IOException when the key is absent or the value is not such a number.
	 */
	int			getInt( const char* key ) const;

	/**
	 * Number rounded to single precision.
	 * @exception IOException when the key is absent or the value is not a number.
	 */
	float		getFloat( const char* key ) const;

	/** When the key exists, sets value to its bytes and a terminating zero and returns true; else leaves value as it was. */
	bool		get( const char* key, lang::Array<char>& value ) const;

private:
	class Pair
	{
	public:
		lang::String	m_key;
		lang::String	m_value;
	};

	lang::String				m_text;
	int							m_textLength;
	lang::String				m_name;
	mutable lang::Array<char>	m_valueBuffer;
	lang::Array<Pair>			m_pairs;

	void		removeComments( const lang::String& text );
	void		sortPairs();
	bool		skipComments( int& pos, int& line ) const;
	void		skipBlanks( int& pos, int& line ) const;
	void		parsePair( int& pos, int& line, lang::Array<char>& buffer ) const;
	void		parseKey( int& pos, int& line, lang::Array<char>& buffer ) const;
	void		parseValue( int& pos, int& line, lang::Array<char>& buffer ) const;
	double		parseNumber( const char* key, const char* notNumberMessage ) const;
};


} // io


#endif // _IO_PROPERTYPARSER_H
