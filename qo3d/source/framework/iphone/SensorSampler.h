#ifndef _FRAMEWORK_SENSORSAMPLER_H
#define _FRAMEWORK_SENSORSAMPLER_H


#include <math/float3.h>
#include <stdint.h>


namespace framework
{


/**
 * Turns readings that a sensor delivers at its own rate into samples on a clock of
 * its own: each period the latest reading is taken once, however many readings
 * arrived in between. The accelerometer's filter is tuned to a sample every 1/30 s,
 * so a faster sensor must not smooth faster and a slower one must not lag behind.
 */
class SensorSampler
{
public:
	/** Sampling period of the accelerometer: 1/30 s. */
	static const int64_t	ACCELEROMETER_PERIOD_MICROS = 1000000 / 30;

	explicit SensorSampler( int64_t periodMicros );

	/** The sensor's newest reading replaces the one before. */
	void				read( const math::float3& reading );

	/**
	 * Number of samples due by the given time, each of them the latest reading; the
	 * periods are counted from the first reading on. After a long stall (a second or
	 * more of missed periods) the clock starts afresh with one sample instead of a burst.
	 */
	int					samplesDue( int64_t nowMicros );

	const math::float3&	latest() const		{return m_latest;}

private:
	int64_t			m_periodMicros;
	int64_t			m_nextMicros;
	math::float3	m_latest;
	bool			m_hasReading;
	bool			m_started;
};


} // framework


#endif // _FRAMEWORK_SENSORSAMPLER_H
