// A fake sensor delivers readings at its own rate into the sampler while a frame loop
// at 60 frames a second takes the samples due, as the desktop shell does.
#include <framework/iphone/SensorSampler.h>
#include <pf/Accelerometer.h>
#include <gtest/gtest.h>
#include <vector>


using framework::SensorSampler;
using math::float3;


namespace
{


const int64_t FRAME_MICROS = 1000000 / 60;

struct SensorRun
{
	/** The readings that were sampled, each once per sample. */
	std::vector<float3>	samples;
	/** The newest reading at each sample, as the sensor last delivered it. */
	std::vector<float3>	newest;
};

/** Readings of the time in seconds from a sensor at the rate, sampled for as long as asked. */
SensorRun runSensor( int readingsPerSecond, int64_t micros )
{
	SensorSampler sampler( SensorSampler::ACCELEROMETER_PERIOD_MICROS );
	const int64_t readingMicros = 1000000 / readingsPerSecond;
	int64_t nextReading = 0;
	float3 newest;
	SensorRun run;
	for ( int64_t now = 0 ; now < micros ; now += FRAME_MICROS )
	{
		for ( ; nextReading <= now ; nextReading += readingMicros )
		{
			newest = float3( float(nextReading) * 1e-6f, 0, -1 );
			sampler.read( newest );
		}
		for ( int due = sampler.samplesDue(now) ; due > 0 ; --due )
		{
			run.samples.push_back( sampler.latest() );
			run.newest.push_back( newest );
		}
	}
	return run;
}


} // namespace


TEST( SensorSampler, SamplesTheLatestReadingThirtyTimesASecondAtAnySensorRate )
{
	for ( int rate : {10, 30, 60, 100, 250} )
	{
		SensorRun run = runSensor( rate, 1000000 );
		EXPECT_EQ( 30u, run.samples.size() ) << "a sensor at " << rate << " Hz";
		for ( size_t i = 0 ; i < run.samples.size() ; ++i )
			EXPECT_EQ( run.newest[i].x, run.samples[i].x ) << "sample " << i << " at " << rate << " Hz";
	}
}

TEST( SensorSampler, NothingBeforeTheFirstReadingAndNoBurstAfterAStall )
{
	SensorSampler sampler( 1000 );
	EXPECT_EQ( 0, sampler.samplesDue(0) );
	EXPECT_EQ( 0, sampler.samplesDue(50000) ) << "a device without a sensor gets no samples";

	sampler.read( float3(1, 2, 3) );
	EXPECT_EQ( 1, sampler.samplesDue(50000) ) << "the first reading is sampled at once";
	EXPECT_EQ( 0, sampler.samplesDue(50999) );
	EXPECT_EQ( 3, sampler.samplesDue(53000) ) << "a late pass catches up with the periods it missed";
	EXPECT_EQ( 1, sampler.samplesDue(10000000) ) << "a stall of seconds starts the clock afresh";
	EXPECT_EQ( 1, sampler.samplesDue(10001000) );
	EXPECT_EQ( 1, sampler.samplesDue(20000) ) << "a clock that went back starts afresh";
}

// The filter's 0.8 / 0.2 step is tuned to samples every 1/30 s: a fast sensor reaches
// the value no sooner than a sensor at that rate.
TEST( SensorSampler, FilteredValueFollowsTheSamplingClockNotTheSensor )
{
	for ( int rate : {30, 250} )
	{
		for ( int i = 0 ; i < 300 ; ++i )
			pf::AccelerometerImpl::setData( float3(0, 0, 0), gr::Context::ORIENTATION_NATIVE );
		SensorRun run = runSensor( rate, 200000 );
		for ( const float3& sample : run.samples )
			pf::AccelerometerImpl::setData( sample, gr::Context::ORIENTATION_NATIVE );
		pf::Accelerometer accelerometer;
		accelerometer.start();
		// six samples in 0.2 s: 1 - 0.8^6 of the way from 0 to 1
		EXPECT_NEAR( 0.737856f, accelerometer.getDataFiltered().z, 1e-4f ) << "a sensor at " << rate << " Hz";
	}
}
