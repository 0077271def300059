/*
 * Defines the out-of-line virtual destructor of the output stream base.
 */
#include <io/OutputStream.h>


namespace io
{


OutputStream::~OutputStream()
{
}


} // io
