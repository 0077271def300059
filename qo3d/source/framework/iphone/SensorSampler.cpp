#include <framework/iphone/SensorSampler.h>


namespace framework
{


/** Missed periods after which the clock starts afresh: a second's worth at 1/30 s. */
static const int64_t MAX_MISSED_PERIODS = 30;


SensorSampler::SensorSampler( int64_t periodMicros ) :
	m_periodMicros( periodMicros > 0 ? periodMicros : 1 ),
	m_nextMicros( 0 ),
	m_latest( 0, 0, 0 ),
	m_hasReading( false ),
	m_started( false )
{
}

void SensorSampler::read( const math::float3& reading )
{
	m_latest = reading;
	m_hasReading = true;
}

int SensorSampler::samplesDue( int64_t nowMicros )
{
	if ( !m_hasReading )
		return 0;
	if ( !m_started || nowMicros < m_nextMicros - m_periodMicros ||
		nowMicros - m_nextMicros >= MAX_MISSED_PERIODS * m_periodMicros )
	{
		// the first sample is the first reading; a clock that jumped back or stalled starts over
		m_started = true;
		m_nextMicros = nowMicros + m_periodMicros;
		return 1;
	}
	if ( nowMicros < m_nextMicros )
		return 0;
	int64_t due = ( nowMicros - m_nextMicros ) / m_periodMicros + 1;
	m_nextMicros += due * m_periodMicros;
	return int( due );
}


} // framework
