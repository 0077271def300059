#ifndef _PF_ACCELEROMETERIMPL_H
#define _PF_ACCELEROMETERIMPL_H


#include <gr/Context.h>
#include <lang/Object.h>
#include <math/float3.h>


namespace pf
{


/**
 * Keeps the latest acceleration sample, turned into the coordinates of the
 * display orientation and low-pass filtered. The shell feeds every sample
 * through setData; the samples are shared by all accelerometers.
 */
class AccelerometerImpl :
	public lang::Object
{
public:
	AccelerometerImpl();

	bool			start();
	void			stop();

	/** The filtered sample while started, else zero. */
	math::float3	getDataFiltered() const;

	/**
	 * Maps a raw sample by the display orientation (0..3; another value keeps
	 * the previous mapped sample) and moves the filtered value toward it.
	 */
	static void		setData( const math::float3& raw, gr::Context::OrientationType orientation );

private:
	bool	m_enabled;

	static math::float3	sm_data;
	static math::float3	sm_dataSmoothed;
};


} // pf


#endif // _PF_ACCELEROMETERIMPL_H
