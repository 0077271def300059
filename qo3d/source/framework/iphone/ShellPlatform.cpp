/*
 * Gives the abstract platform interface its out-of-line virtual destructor.
 */
#include <framework/iphone/ShellPlatform.h>


namespace framework
{


ShellPlatform::~ShellPlatform()
{
}


} // framework
