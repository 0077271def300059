#ifndef _PF_ACCELEROMETER_H
#define _PF_ACCELEROMETER_H


#include <pf/AccelerometerImpl.h>
#include <lang/Ptr.h>


namespace pf
{


/** The device's acceleration, filtered and in display coordinates; stopped when made. */
class Accelerometer :
	public lang::Object
{
public:
	Accelerometer();

	/** Switches reading on; always succeeds. */
	bool			start();

	void			stop();

	/** The filtered sample while started, else zero. */
	math::float3	getDataFiltered() const;

private:
	lang::Ptr<AccelerometerImpl>	m_impl;
};


} // pf


#endif // _PF_ACCELEROMETER_H
