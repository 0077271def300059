#ifndef _FRAMEWORK_FLOATINGPOINTMODE_H
#define _FRAMEWORK_FLOATINGPOINTMODE_H


namespace framework
{


/**
 * Sets the floating-point unit of the calling thread the way the game runs:
 * denormal results flushed to zero, denormal inputs read as zero where the
 * processor can (the default NaN where it has the bit), and no exception traps.
 */
void	setGameFloatingPointMode();


} // framework


#endif // _FRAMEWORK_FLOATINGPOINTMODE_H
