#ifndef _BENCH_FRAMERATE_H
#define _BENCH_FRAMERATE_H


#include <gr/Context.h>
#include <chrono>


/**
 * Frames per second of drawFrame on context, run for the given seconds after a
 * short warm-up; each frame is cleared, drawn and presented.
 */
template <class F> double framesPerSecond( gr::Context* context, double seconds, F drawFrame )
{
	typedef std::chrono::steady_clock Clock;
	for ( int i = 0 ; i < 10 ; ++i )
	{
		drawFrame();
		context->present();
	}
	int frames = 0;
	const Clock::time_point start = Clock::now();
	double elapsed = 0.0;
	while ( elapsed < seconds )
	{
		context->clear( 0xFF000000, true, true, false );
		drawFrame();
		context->present();
		++frames;
		elapsed = std::chrono::duration<double>( Clock::now() - start ).count();
	}
	return frames / elapsed;
}


#endif // _BENCH_FRAMERATE_H
