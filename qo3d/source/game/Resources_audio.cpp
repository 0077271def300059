/*
 * Keeps one audio output, one audio input and a table of clips by key, all held by Resources. The
 * output must be created before clips are created, played or stopped: those calls go through
 * outputFor and throw when there is none, while stopping, volume and play-state queries do nothing
 * or return 0 or false. A clip is either streamed from its file or decoded whole into memory by
 * decodeClip, and it plays through the output that made it.
 */
#include <game/Resources.h>
#include <audio/AudioClip.h>
#include <audio/AudioConfiguration.h>
#include <audio/AudioInput.h>
#include <audio/AudioOutput.h>
#include <audio/AudioReader.h>
#include <io/FileFormat.h>
#include <io/std/FileInputStream.h>
#include <lang/Array.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <string.h>


namespace game
{


namespace
{
	/** Clips shorter than this still get a buffer of this size. */
	const int MIN_CLIP_BUFFER = 32;

	/** The whole sound file decoded into a clip held in memory. */
	lang::Ptr<audio::AudioClip> decodeClip( audio::AudioOutput* output, const lang::String& path, const lang::String& file )
	{
		// The reader takes the format from the file name, not from the resolved path, so the
		// extension of the name decides the decoder.
		lang::Ptr<io::FileInputStream> stream = new io::FileInputStream( path );
		lang::Ptr<audio::AudioReader> reader = new audio::AudioReader( stream, io::guessFileFormat(file) );

		// bytes the file does not deliver, when it is shorter than its header says, play as silence
		const int n = reader->dataSize();
		lang::Array<char> buffer;
		// A data size of 0 or less leaves the buffer empty and gives a clip of size 0. For n = 10
		// the buffer is 32 bytes, but only the first 10 are cleared, filled and handed to the
		// clip.
		if ( n > 0 )
		{
			buffer.resize( n > MIN_CLIP_BUFFER ? n : MIN_CLIP_BUFFER );
			memset( buffer.data(), 0, n );
			reader->readData( buffer.data(), 0, n );
		}

		// The clip's format comes from the file's own header, so it plays at the file's channel
		// count, sample width and rate.
		audio::AudioConfiguration config;
		config.channels = reader->channels();
		config.bitsPerSample = reader->bitsPerSample();
		config.samplesPerSecond = reader->sampleRate();
		return new audio::AudioClip( output, buffer.data(), n > 0 ? n : 0, config );
	}
}


audio::AudioOutput* Resources::createAudioOutput( const audio::AudioConfiguration& config )
{
	// the old output goes first, so a failed creation leaves none
	m_audioOutput = nullptr;
	m_audioOutput = new audio::AudioOutput( config );
	return m_audioOutput;
}

audio::AudioInput* Resources::createAudioInput( const audio::AudioConfiguration& config )
{
	// As with the output, the old input is dropped before the new one is made, so a throwing
	// constructor leaves no input instead of the earlier one.
	m_audioInput = nullptr;
	m_audioInput = new audio::AudioInput( config );
	return m_audioInput;
}

audio::AudioOutput* Resources::getAudioOutput() const
{
	return m_audioOutput;
}

audio::AudioInput* Resources::getAudioInput() const
{
	return m_audioInput;
}

// The shared guard for calls that cannot go on without an output: it returns the output, or throws
// an exception carrying the caller's message.
audio::AudioOutput& Resources::outputFor( const char* message ) const
{
	if ( !m_audioOutput )
		lang::throwError( lang::Exception( lang::Format(message) ) );
	return *m_audioOutput;
}

bool Resources::startAudioOutput()
{
	return outputFor( "Trying to start audio output but no audio output has been created" ).startOutput();
}

// Stopping with no output does nothing, while starting throws.
void Resources::stopAudioOutput()
{
	if ( m_audioOutput )
		m_audioOutput->stopOutput();
}

bool Resources::startAudioInput()
{
	if ( !m_audioInput )
		lang::throwError( lang::Exception( lang::Format("Trying to start audio input but no audio input has been created") ) );
	return m_audioInput->startInput();
}

void Resources::stopAudioInput()
{
	if ( m_audioInput )
		m_audioInput->stopInput();
}

void Resources::setMasterVolume( float volume )
{
	if ( m_audioOutput )
		m_audioOutput->setMasterVolume( volume );
}

float Resources::getMasterVolume() const
{
	// Reads 0 when no output exists, whatever volume was set before.
	return m_audioOutput ? m_audioOutput->getMasterVolume() : 0.f;
}

audio::AudioClip* Resources::createAudio( const lang::String& file, const lang::String& key, bool stream )
{
	audio::AudioOutput& output = outputFor( "Trying to create audio but no audio output has been created" );
	const lang::String path = pathOf( file );

	lang::Ptr<audio::AudioClip> clip;
	// MP3 files are always streamed, even when stream is false.
	if ( stream || io::guessFileFormat(file) == io::FILEFORMAT_MP3 )
		clip = new audio::AudioClip( &output, path );
	else
		clip = decodeClip( &output, path, file );

	// only now that the new clip exists does the old one stop
	lang::Ptr<audio::AudioClip>* old = m_audioClips.get( key );
	if ( old )
		output.stopClip( *old );
	// The table keeps one clip per key, so a second create under a key replaces the first clip.
	m_audioClips.put( key, clip );
	return clip;
}

int Resources::playAudio( const lang::String& key, float volume, bool loop, int track )
{
	audio::AudioOutput& output = outputFor( "Trying to play audio clip but no audio output has been created" );
	lang::Ptr<audio::AudioClip>* clip = m_audioClips.get( key );
	// An unknown key gives -1. Otherwise the result is the play id from the output, which
	// isAudioPlaying(int) takes.
	if ( !clip )
		return -1;
	return output.playClip( *clip, volume, loop, track );
}

void Resources::stopAudio( const lang::String& key )
{
	audio::AudioOutput& output = outputFor( "Trying to stop audio clip but no audio output has been created" );
	lang::Ptr<audio::AudioClip>* clip = m_audioClips.get( key );
	if ( clip )
		output.stopClip( *clip );
}

void Resources::stopAllAudio()
{
	outputFor( "Trying to stop all audio clips but no audio output has been created" ).stopClips();
}

bool Resources::isAudioPlaying( int playId )
{
	return m_audioOutput ? m_audioOutput->isClipPlaying( playId ) : false;
}

bool Resources::isAudioPlaying( const lang::String& key )
{
	// No output or an unknown key both read as not playing.
	if ( !m_audioOutput )
		return false;
	lang::Ptr<audio::AudioClip>* clip = m_audioClips.get( key );
	return clip ? m_audioOutput->isClipPlaying( clip->ptr() ) : false;
}


} // game
