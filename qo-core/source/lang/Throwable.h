#ifndef _LANG_THROWABLE_H
#define _LANG_THROWABLE_H


#include <lang/Format.h>


namespace lang
{


/**
 * Root of the exception family: a formatted message, copied by value.
 * Code catches by class, so the class itself tells the kind of failure.
 */
class Throwable
{
public:
	/** An empty message. */
	Throwable();

	/**
	 * Formats the message once for the debug trace, so a malformed pattern
	 * throws FormatException here in place of this exception.
	 */
	Throwable( const Format& msg );

	const Format&	getMessage() const;

	/** Prints the message to standard output. */
	void			showExceptionDialog() const;

private:
	Format		m_msg;
};


} // lang


#endif // _LANG_THROWABLE_H
