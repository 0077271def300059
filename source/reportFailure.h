#ifndef _REPORTFAILURE_H
#define _REPORTFAILURE_H


#include <lang/String.h>
#include <lang/Throwable.h>


/**
 * Writes "what: message" as one line to standard error. For failures caught where
 * nothing else could take them (platform deliveries, shutdown), which are reported
 * and dropped.
 */
void	reportFailure( const lang::String& what, const lang::Throwable& e );


#endif // _REPORTFAILURE_H
