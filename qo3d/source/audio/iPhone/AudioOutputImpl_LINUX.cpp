#include <audio/iPhone/AudioOutputImpl.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/Func1.h>
#include <lang/Functor.h>
#include <lang/MutexLock.h>
#include <lang/throwError.h>
#include <AL/al.h>
#include <AL/alc.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <mutex>


namespace audio
{


int AudioOutputImpl::s_outputStartedCount = 0;

static const int SAMPLE_RATES[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};


[[noreturn]] static void throwOutputError( const char* message )
{
	lang::throwError( lang::Exception(lang::Format(message)) );
}

/** Throws when the last OpenAL call of this thread failed. */
static void checkAl( const char* what )
{
	const ALenum error = alGetError();
	if ( error != AL_NO_ERROR )
		lang::throwError( lang::Exception(lang::Format("OpenAL failed to {0} (error 0x{1,x})", what, error)) );
}

/** Logs a failed OpenAL call of the refill thread, which has nobody to throw to; true when it failed. */
static bool logAlError( const char* what )
{
	const ALenum error = alGetError();
	if ( error == AL_NO_ERROR )
		return false;
	lang::Debug::printf( "AudioOutput: OpenAL failed to %s (error 0x%x)\n", what, error );
	return true;
}

/**
 * Binds the context to the calling thread alone where the library allows it,
 * so that several outputs each keep their own context on their own thread.
 */
static void setThreadContext( ALCcontext* context )
{
	typedef ALCboolean (*SetThreadContext)( ALCcontext* );
	if ( !alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") )
		return;
	SetThreadContext set = reinterpret_cast<SetThreadContext>( alcGetProcAddress(nullptr, "alcSetThreadContext") );
	if ( set )
		set( context );
}

/** Takes the sound library's error lines and drops them. */
static void ignoreAlsaError( const char*, int, const char*, int, const char*, ... )
{
}

/**
 * Keeps the sound libraries from printing on their own. Without a sound device the
 * library behind OpenAL's ALSA back end prints eight lines and OpenAL one more before
 * the open fails, and that failure already reaches the caller. OpenAL reads its log
 * level at its first call, so the level is set before it, unless the user has set one;
 * the ALSA library is quietened only when OpenAL has mapped it, never loaded for this.
 */
static void quietenSoundLibraries()
{
	static std::once_flag s_once;
	std::call_once( s_once, []()
	{
		setenv( "ALSOFT_LOGLEVEL", "0", 0 );
		void* alsa = dlopen( "libasound.so.2", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD );
		if ( !alsa )
			return;
		typedef void (*ErrorHandler)( const char*, int, const char*, int, const char*, ... );
		typedef int (*SetErrorHandler)( ErrorHandler );
		SetErrorHandler set = reinterpret_cast<SetErrorHandler>( dlsym(alsa, "snd_lib_error_set_handler") );
		if ( set )
			set( &ignoreAlsaError );
		dlclose( alsa );
	} );
}

static bool isSupportedRate( int rate )
{
	for ( int supported : SAMPLE_RATES )
		if ( rate == supported )
			return true;
	return false;
}

/** 25 ms of sound, rounded up to whole frames and then to a power of two. */
static int chunkBytesOf( const AudioConfiguration& config )
{
	const int frameBytes = config.channels * config.bitsPerSample / 8;
	int chunk = frameBytes * config.samplesPerSecond / 40;
	if ( chunk % frameBytes != 0 )
		chunk += frameBytes - chunk % frameBytes;
	int bytes = 1;
	while ( bytes < chunk )
		bytes <<= 1;
	return bytes;
}


AudioOutputImpl::AudioOutputImpl( const AudioConfiguration& config ) :
	m_config( config ),
	m_device( nullptr ),
	m_context( nullptr ),
	m_buffers(),
	m_source( 0 ),
	m_format( 0 ),
	m_masterVolume( -1.f ),
	m_minGain( 0.f ),
	m_maxGain( 1.f ),
	m_chunkBytes( 0 ),
	m_started( false )
{
	if ( config.channels != 1 && config.channels != 2 )
		throwOutputError( "Unsupported count of channels while creating AudioOutput" );
	if ( config.bitsPerSample != 8 && config.bitsPerSample != 16 )
		throwOutputError( "Unsupported bits per sample while creating AudioOutput" );
	if ( !isSupportedRate(config.samplesPerSecond) )
		throwOutputError( "Unsupported samples per second while creating AudioOutput" );

	openDevice();

	if ( config.channels == 1 )
		m_format = config.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
	else
		m_format = config.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;

	m_chunkBytes = chunkBytesOf( config );
	m_chunk.resize( m_chunkBytes, 0 );
}

void AudioOutputImpl::openDevice()
{
	quietenSoundLibraries();
	m_device = alcOpenDevice( nullptr );
	if ( !m_device )
		throwOutputError( "Failed to open the audio device" );
	m_context = alcCreateContext( m_device, nullptr );
	if ( !m_context )
	{
		alcCloseDevice( m_device );
		m_device = nullptr;
		throwOutputError( "Failed to create the audio context" );
	}
}

AudioOutputImpl::~AudioOutputImpl()
{
	lang::MutexLock lock( m_mutex );
	stopOutput();
	alcMakeContextCurrent( nullptr );
	alcDestroyContext( m_context );
	alcCloseDevice( m_device );
}

void AudioOutputImpl::startOutput()
{
	lang::MutexLock lock( m_mutex );
	if ( m_started )
		return;

	// the audio session of other platforms has no counterpart here
	if ( !alcMakeContextCurrent(m_context) )
		throwOutputError( "Failed to make the audio context current" );
	alcProcessContext( m_context );

	m_mixer.start();
	try
	{
		createSource();
	}
	catch ( ... )
	{
		m_mixer.stop();
		throw;
	}

	m_started = true;
	++s_outputStartedCount;

	typedef void (AudioOutputImpl::*ThreadFunc)();
	m_thread = new lang::Thread( lang::Func1<void, ThreadFunc, AudioOutputImpl*>(&AudioOutputImpl::threadFunc, this), true );
	// raising the priority needs rights that a desktop user seldom has; without them the thread runs as it is
	m_thread->setPriority( m_thread->priority() + 5 );
}

/** Generates, sets up, pre-fills and starts the source; undoes all of it when a step fails. */
void AudioOutputImpl::createSource()
{
	alGetError();
	alGenBuffers( BUFFER_COUNT, m_buffers );
	checkAl( "create the audio buffers" );
	alGenSources( 1, &m_source );
	if ( alGetError() != AL_NO_ERROR )
	{
		alDeleteBuffers( BUFFER_COUNT, m_buffers );
		m_source = 0;
		throwOutputError( "OpenAL failed to create the audio source" );
	}

	try
	{
		alGetSourcef( m_source, AL_MIN_GAIN, &m_minGain );
		alGetSourcef( m_source, AL_MAX_GAIN, &m_maxGain );
		if ( m_masterVolume == -1.f )
			m_masterVolume = m_maxGain;

		alSource3f( m_source, AL_POSITION, 0.f, 0.f, 0.f );
		alSource3f( m_source, AL_VELOCITY, 0.f, 0.f, 0.f );
		alSource3f( m_source, AL_DIRECTION, 0.f, 0.f, 0.f );
		alSourcef( m_source, AL_ROLLOFF_FACTOR, 0.f );
		alSourcei( m_source, AL_SOURCE_RELATIVE, AL_TRUE );
		alSourcef( m_source, AL_GAIN, m_masterVolume );
		checkAl( "set up the audio source" );

		for ( unsigned buffer : m_buffers )
		{
			mixChunk();
			alBufferData( buffer, m_format, m_chunk.data(), m_chunkBytes, m_config.samplesPerSecond );
			checkAl( "fill an audio buffer" );
		}
		alSourceQueueBuffers( m_source, BUFFER_COUNT, m_buffers );
		checkAl( "queue the audio buffers" );
		alSourcePlay( m_source );
		checkAl( "play the audio source" );
	}
	catch ( ... )
	{
		deleteSource();
		throw;
	}
}

void AudioOutputImpl::deleteSource()
{
	alSourceStop( m_source );
	ALint state = AL_PLAYING;
	do
	{
		alGetSourcei( m_source, AL_SOURCE_STATE, &state );
	} while ( state == AL_PLAYING && alGetError() == AL_NO_ERROR );
	alSourcei( m_source, AL_BUFFER, 0 );
	alDeleteSources( 1, &m_source );
	alDeleteBuffers( BUFFER_COUNT, m_buffers );
	logAlError( "delete the audio source" );
	m_source = 0;
}

void AudioOutputImpl::stopOutput()
{
	lang::MutexLock lock( m_mutex );
	if ( !m_started )
		return;

	m_started = false;
	--s_outputStartedCount;
	// joins the thread, which ends once it sees the cleared flag
	m_thread = nullptr;

	alcMakeContextCurrent( m_context );
	deleteSource();
	m_mixer.stop();
	alcMakeContextCurrent( nullptr );
	alcSuspendContext( m_context );
}

void AudioOutputImpl::setMasterVolume( float volume )
{
	if ( m_started )
	{
		alSourcef( m_source, AL_GAIN, volume );
		logAlError( "set the master volume" );
	}
	m_masterVolume = volume;
}

void AudioOutputImpl::mixChunk()
{
	if ( m_config.bitsPerSample == 8 )
		m_mixer.mixUnlimited8( m_config, m_chunk.data(), m_chunkBytes );
	else
		m_mixer.mixUnlimited16( m_config, m_chunk.data(), m_chunkBytes );
}

void AudioOutputImpl::threadFunc()
{
	setThreadContext( m_context );
	while ( m_started )
	{
		lang::Thread::sleep( 10 );
		if ( m_started )
			refillBuffers();
	}
	setThreadContext( nullptr );
}

/** Mixes a chunk into every buffer the source has played, when at least two are done. */
bool AudioOutputImpl::refillBuffers()
{
	ALint processed = 0;
	alGetSourcei( m_source, AL_BUFFERS_PROCESSED, &processed );
	if ( logAlError("query the audio source") || processed < 2 )
		return false;
	if ( processed > BUFFER_COUNT )
		processed = BUFFER_COUNT;

	ALuint done[BUFFER_COUNT];
	alSourceUnqueueBuffers( m_source, processed, done );
	if ( logAlError("unqueue the audio buffers") )
		return false;
	for ( int i = 0 ; i < processed ; ++i )
	{
		mixChunk();
		alBufferData( done[i], m_format, m_chunk.data(), m_chunkBytes, m_config.samplesPerSecond );
	}
	logAlError( "fill the audio buffers" );
	alSourceQueueBuffers( m_source, processed, done );
	logAlError( "queue the audio buffers" );

	// the thread came too late and the source ran dry
	ALint state = AL_PLAYING;
	alGetSourcei( m_source, AL_SOURCE_STATE, &state );
	if ( state == AL_STOPPED )
		alSourcePlay( m_source );
	return true;
}


} // audio
