/*
 * Mixes the playing instances into one output block. Each block starts with prepareMix, which
 * sizes the buffers, clears the sums and flushes the queue. Each live instance then fetches its
 * bytes into the scratch, scales them by a fixed-point gain and adds them into the int
 * accumulator, and the sums are clipped into the output format. Game-thread calls take the mutex,
 * search both lists and change only the atomic fields; instances marked ended leave at the next
 * flush.
 */
#include <audio/AudioMixer.h>
#include <audio/AudioBufferPump.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/MutexLock.h>
#include <lang/String.h>
#include <lang/throwError.h>


namespace audio
{


/**
 * Fixed-point gain of an instance: volume × scale × track volume, truncated.
 * Volumes are not clamped, so the gain is held below 65536 to keep every
 * 32-bit product and sum in range; NaN and non-positive volumes are silent.
 */
static int gainOf( float volume, float scale, float trackVolume )
{
	const float gain = volume * scale * trackVolume;
	if ( !(gain > 0.f) )
		return 0;
	// 65535 × 32768 is 2147450880, just under 2^31, so the largest 16-bit sample times the cap
	// still fits an int.
	if ( gain >= 65535.f )
		return 65535;
	return static_cast<int>( gain );
}

static int saturate( int value, int low, int high )
{
	return value < low ? low : ( value > high ? high : value );
}


AudioMixer::AudioMixer() :
	m_nextId( 0 ),
	m_started( false )
{
	for ( int i = 0 ; i < TRACK_COUNT ; ++i )
	{
		m_trackVolumes[i] = 1.f;
		// Tracks start at full volume and with limit -1, which playClip reads as no limit.
		m_clipCountLimits[i] = -1;
	}
}

AudioMixer::~AudioMixer()
{
	lang::MutexLock lock( m_mutex );
	m_started = false;
	if ( m_pump )
		m_pump->stop();
}

void AudioMixer::start()
{
	m_started = true;
	if ( m_pump )
		m_pump->start();
}

void AudioMixer::stop()
{
	m_started = false;
	if ( m_pump )
		m_pump->stop();
}

void AudioMixer::checkTrack( int track ) const
{
	if ( track < 0 || track >= TRACK_COUNT )
		lang::throwError( lang::Exception(lang::Format("Track {0} out of bounds! Range [0-{1}]", track, TRACK_COUNT - 1)) );
}

int AudioMixer::playClip( AudioClip* clip, float volume, bool loop, int track )
{
	// Checked before locking; a full track also returns -1, so callers cannot tell the two apart.
	if ( !m_started )
		return -1;

	lang::MutexLock lock( m_mutex );
	// getPlayingClipCount checks the track and throws for one outside 0..7 before
	// m_clipCountLimits is indexed; it counts queued and playing instances not yet ended.
	const unsigned count = static_cast<unsigned>( getPlayingClipCount(track) );
	// The unsigned compare makes a negative limit huge: -1 becomes 4294967295, which no count
	// reaches. With a limit of 2 and two live instances, 2 >= 2 refuses the play.
	if ( count >= static_cast<unsigned>(m_clipCountLimits[track].load()) )
		return -1;

	AudioClipInstance inst;
	inst.m_clip = clip;
	// Each play gets a fresh cursor at position 0, and the copy made by the flush shares it.
	inst.m_cursor = new AudioClipCursor;
	inst.setVolume( volume );
	// Ids count up from 0 under the lock, so each call gets a new one.
	inst.m_id = m_nextId++;
	inst.m_track = track;
	inst.m_loop = loop;
	inst.setEnded( false );
	// Queued, not yet playing: the output thread moves it over at the start of its next block.
	m_queue.add( inst );
	return inst.m_id;
}

void AudioMixer::stopClip( AudioClip* clip )
{
	lang::MutexLock lock( m_mutex );
	// Only marks instances, matched by pointer; they leave the playing list at the next flush.
	for ( AudioClipInstance& inst : m_playing )
		if ( inst.m_clip == clip )
			inst.setEnded( true );
	for ( AudioClipInstance& inst : m_queue )
		if ( inst.m_clip == clip )
			inst.setEnded( true );
}

void AudioMixer::stopClips()
{
	lang::MutexLock lock( m_mutex );
	for ( AudioClipInstance& inst : m_playing )
		inst.setEnded( true );
	for ( AudioClipInstance& inst : m_queue )
		inst.setEnded( true );
}

void AudioMixer::setClipVolume( int id, float volume )
{
	lang::MutexLock lock( m_mutex );
	for ( AudioClipInstance& inst : m_playing )
		if ( inst.m_id == id )
			inst.setVolume( volume );
	for ( AudioClipInstance& inst : m_queue )
		if ( inst.m_id == id )
			inst.setVolume( volume );
}

bool AudioMixer::isClipPlaying( int id )
{
	lang::MutexLock lock( m_mutex );
	// A queued instance counts as playing, so a clip is reported as playing right after playClip.
	for ( const AudioClipInstance& inst : m_playing )
		if ( inst.m_id == id && !inst.ended() )
			return true;
	for ( const AudioClipInstance& inst : m_queue )
		if ( inst.m_id == id && !inst.ended() )
			return true;
	return false;
}

bool AudioMixer::isClipPlaying( AudioClip* clip )
{
	lang::MutexLock lock( m_mutex );
	for ( const AudioClipInstance& inst : m_playing )
		if ( inst.m_clip == clip && !inst.ended() )
			return true;
	for ( const AudioClipInstance& inst : m_queue )
		if ( inst.m_clip == clip && !inst.ended() )
			return true;
	return false;
}

int AudioMixer::getPlayingClipCount( int track )
{
	checkTrack( track );
	lang::MutexLock lock( m_mutex );
	int count = 0;
	for ( const AudioClipInstance& inst : m_playing )
		if ( inst.m_track == track && !inst.ended() )
			++count;
	for ( const AudioClipInstance& inst : m_queue )
		if ( inst.m_track == track && !inst.ended() )
			++count;
	return count;
}

float AudioMixer::getTrackVolume( int track ) const
{
	checkTrack( track );
	return m_trackVolumes[track];
}

void AudioMixer::setTrackVolume( float volume, int track )
{
	checkTrack( track );
	m_trackVolumes[track] = volume < 0.f ? 0.f : ( volume > 1.f ? 1.f : volume );
}

void AudioMixer::setClipCountLimit( int track, int limit )
{
	checkTrack( track );
	m_clipCountLimits[track] = limit;
}

void AudioMixer::flushQueueAndRemoveEndedClips()
{
	lang::MutexLock lock( m_mutex );
	// Queued instances are appended before the sweep, so one stopped while still queued is dropped
	// in the same pass.
	for ( const AudioClipInstance& inst : m_queue )
		m_playing.add( inst );
	// Walking backwards keeps the indices still to be visited valid when one is removed.
	for ( int i = m_playing.size() - 1 ; i >= 0 ; --i )
		if ( m_playing[i].ended() )
			m_playing.remove( i );
	m_queue.resize( 0 );
}

/** Grows the scratch and the accumulator (they never shrink) and clears the sums. */
void AudioMixer::prepareMix( int bytes, int samples )
{
	// Rounded up so an odd byte count still fits the 16-bit scratch: 5 bytes need 3 samples.
	const int scratchSamples = ( bytes + 1 ) / 2;
	if ( m_scratch.size() < scratchSamples )
		m_scratch.resize( scratchSamples, 0 );
	if ( m_accumulator.size() < samples )
		m_accumulator.resize( samples, 0 );
	// Only this block's samples are cleared; a larger leftover tail is never read.
	for ( int i = 0 ; i < samples ; ++i )
		m_accumulator[i] = 0;
	// Flushing after the buffers are ready brings this block's new plays into the list the mix
	// walks.
	flushQueueAndRemoveEndedClips();
}

/**
 * Fetches the instance's next bytes into the scratch. A read error of a
 * streamed clip ends that instance alone, so the output keeps playing the rest.
 */
int AudioMixer::fetchSafely( AudioClipInstance& inst, int bytes )
{
	try
	{
		return inst.fetchData( m_scratch.data(), bytes );
	}
	catch ( lang::Throwable& e )
	{
		inst.setEnded( true );
		lang::Debug::printf( "AudioMixer: clip instance %d ended by a read error: %s\n",
			inst.m_id, e.getMessage().format().c_str() );
		return 0;
	}
}

void AudioMixer::mixUnlimited16( const AudioConfiguration& format, void* data, int bytes )
{
	// Samples count both channels: a 4096-byte stereo block is 2048 samples.
	const int samples = bytes / 2;
	prepareMix( bytes, samples );

	int* acc = m_accumulator.data();
	for ( AudioClipInstance& inst : m_playing )
	{
		if ( inst.ended() )
			continue;
		const int gain = gainOf( inst.volume(), 4096.f, m_trackVolumes[inst.m_track] );
		// A mono clip on a stereo output reads half the bytes and writes each sample to both
		// channels; any other mismatch of channels, width or rate is read as if it were the
		// output's own format.
		const bool mono = format.channels == 2 && inst.m_clip->channels() == 1;
		// Data is fetched even at zero gain, so a muted instance still moves on and still ends
		// when its clip does.
		const int got = fetchSafely( inst, mono ? bytes / 2 : bytes );
		if ( gain <= 0 )
			continue;

		const int16_t* src = m_scratch.data();
		// An odd trailing byte of a short read is dropped.
		const int count = got / 2;
		if ( mono )
		{
			for ( int k = 0 ; k < count ; ++k )
			{
				// The gain has 12 fractional bits: volume 0.5 on a full track gives 2048, and a
				// sample of 1000 becomes 1000 × 2048 >> 12 = 500.
				const int c = ( src[k] * gain ) >> 12;
				acc[2*k] += c;
				acc[2*k+1] += c;
			}
		}
		else
		{
			for ( int k = 0 ; k < count ; ++k )
				acc[k] += ( src[k] * gain ) >> 12;
		}
	}

	int16_t* out = static_cast<int16_t*>( data );
	for ( int i = 0 ; i < samples ; ++i )
		out[i] = static_cast<int16_t>( saturate(acc[i], -32768, 32767) );
}

void AudioMixer::mixUnlimited8( const AudioConfiguration&, void* data, int bytes )
{
	const int samples = bytes;
	prepareMix( bytes, samples );

	int* acc = m_accumulator.data();
	for ( AudioClipInstance& inst : m_playing )
	{
		if ( inst.ended() )
			continue;
		// Eight fractional bits for 8-bit data, so volume 1 on a full track gives 256 and leaves a
		// sample unchanged.
		const int gain = gainOf( inst.volume(), 256.f, m_trackVolumes[inst.m_track] );
		// There is no mono adaptation at 8 bits; the clip's bytes are mixed as they come.
		const int got = fetchSafely( inst, bytes );
		if ( gain <= 0 )
			continue;

		// The 16-bit scratch holds at least bytes bytes, since prepareMix sized it to (bytes + 1)
		// / 2 samples.
		const unsigned char* src = reinterpret_cast<const unsigned char*>( m_scratch.data() );
		for ( int k = 0 ; k < got ; ++k )
			acc[k] += ( (src[k] - 128) * gain ) >> 8;
	}

	unsigned char* out = static_cast<unsigned char*>( data );
	// The offset is restored before clipping to 0..255.
	for ( int i = 0 ; i < samples ; ++i )
		out[i] = static_cast<unsigned char>( saturate(acc[i] + 128, 0, 255) );
}


} // audio
