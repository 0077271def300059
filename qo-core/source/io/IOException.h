#ifndef _IO_IOEXCEPTION_H
#define _IO_IOEXCEPTION_H


#include <lang/Exception.h>


namespace io
{


/** Reading or writing data failed, or the data is not in the expected form. */
class IOException :
	public lang::Exception
{
public:
	IOException() {}
	IOException( const lang::Format& msg ) : lang::Exception(msg) {}
};


} // io


#endif // _IO_IOEXCEPTION_H
