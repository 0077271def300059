#ifndef _AUDIO_SHAREDCOUNT_H
#define _AUDIO_SHAREDCOUNT_H


#include <lang/Object.h>
#include <atomic>


namespace audio
{


/**
 * Base of the objects that the game thread and the audio output thread
 * reference at once (clips and their cursors). Its own addReference and
 * release hide the plain ones of lang::Object, so a lang::Ptr of the
 * derived class counts atomically. Hold such objects only through
 * pointers of their own class, never through lang::Ptr<lang::Object>.
 */
class SharedCount :
	public lang::Object
{
public:
	SharedCount() :
		m_shared( 0 )
	{
	}

	SharedCount( const SharedCount& ) = delete;
	SharedCount& operator=( const SharedCount& ) = delete;

	void	addReference()
	{
		m_shared.fetch_add( 1, std::memory_order_relaxed );
	}

	/** Deletes the object when the last reference goes. */
	void	release()
	{
		if ( m_shared.fetch_sub(1, std::memory_order_acq_rel) == 1 )
			delete this;
	}

	int		references() const
	{
		return m_shared.load( std::memory_order_relaxed );
	}

private:
	std::atomic<int>	m_shared;
};


} // audio


#endif // _AUDIO_SHAREDCOUNT_H
