#ifndef _LANG_SYSTEM_H
#define _LANG_SYSTEM_H


#include <stdint.h>


namespace lang
{


/** Services of the operating system that the whole library shares. */
class System
{
public:
	/** Wall-clock microseconds since 1 January 1970. */
	static int64_t	currentTimeMicros();
};


} // lang


#endif // _LANG_SYSTEM_H
