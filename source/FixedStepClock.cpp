/*
 * Takes one fixed step off the accumulated time, and refuses when less than a step remains or the
 * remainder is NaN.
 */
#include "FixedStepClock.h"


bool FixedStepClock::takeStep()
{
	if ( !(m_accumulator >= STEP) )
		return false;
	m_accumulator -= STEP;
	return true;
}
