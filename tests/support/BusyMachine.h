#ifndef _TESTS_SUPPORT_BUSYMACHINE_H
#define _TESTS_SUPPORT_BUSYMACHINE_H


#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>


/** A thread spinning on every core while it lives, as other programs do on a busy machine. */
class BusyMachine
{
public:
	BusyMachine()
	{
		const unsigned cores = std::max( 2u, std::thread::hardware_concurrency() );
		for ( unsigned i = 0; i < cores; ++i )
			m_threads.emplace_back( [this]() {
				while ( !m_stop.load(std::memory_order_relaxed) )
				{
				}
			} );
	}

	~BusyMachine()
	{
		m_stop = true;
		for ( std::thread& thread : m_threads )
			thread.join();
	}

	BusyMachine( const BusyMachine& ) = delete;
	BusyMachine& operator=( const BusyMachine& ) = delete;

private:
	std::atomic<bool>			m_stop {false};
	std::vector<std::thread>	m_threads;
};


#endif // _TESTS_SUPPORT_BUSYMACHINE_H
