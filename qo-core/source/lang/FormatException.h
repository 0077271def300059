#ifndef _LANG_FORMATEXCEPTION_H
#define _LANG_FORMATEXCEPTION_H


#include <lang/Exception.h>


namespace lang
{


/** A text is not valid where it is interpreted: a malformed message pattern or number. */
class FormatException :
	public lang::Exception
{
public:
	FormatException() {}
	FormatException( const lang::Format& msg ) : lang::Exception(msg) {}
};


} // lang


#endif // _LANG_FORMATEXCEPTION_H
