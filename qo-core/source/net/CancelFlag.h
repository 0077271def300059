#ifndef _NET_CANCELFLAG_H
#define _NET_CANCELFLAG_H


#include <lang/Object.h>
#include <mutex>


namespace net
{


/**
 * Lets one thread stop the connections that another thread is making or
 * using. A socket given the flag registers its descriptor while it is open;
 * cancel() marks the flag and shuts that descriptor down, which wakes a
 * connect, send or receive blocked on it at once. Once cancelled, the flag
 * stays so and refuses every further socket.
 */
class CancelFlag :
	public lang::Object
{
public:
	CancelFlag();

	/** Marks the flag and shuts down the registered connection; safe from any thread, any number of times. */
	void	cancel();

	/** True once cancel() has run. */
	bool	cancelled() const;

	/** Registers an open descriptor to be shut down on cancel; false (nothing registered) when cancelled already. */
	bool	watch( int descriptor );

	/** Forgets the descriptor; call before closing it, so a reused number is never shut down. */
	void	unwatch( int descriptor );

private:
	mutable std::mutex	m_mutex;
	int					m_descriptor;
	bool				m_cancelled;

	CancelFlag( const CancelFlag& ) = delete;
	CancelFlag& operator=( const CancelFlag& ) = delete;
};


} // net


#endif // _NET_CANCELFLAG_H
