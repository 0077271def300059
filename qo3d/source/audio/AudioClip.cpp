/*
 * A clip owns an input stream and the reader that decodes it. The reader only borrows the stream,
 * so the clip holds both and releases the reader first. The read position lives in each caller's
 * cursor, so many playbacks share one clip and one reader.
 */
#include <audio/AudioClip.h>
#include <audio/AudioClipCursor.h>
#include <audio/AudioReader.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileFormat.h>
#include <io/std/FileInputStream.h>
#include <lang/String.h>


namespace audio
{


AudioClip::AudioClip( AudioOutput*, const lang::String& filename )
{
	m_stream = new io::FileInputStream( filename );
	m_reader = new AudioReader( m_stream, io::guessFileFormat(filename) );
}

AudioClip::AudioClip( AudioOutput*, const void* data, int n, const AudioConfiguration& config )
{
	m_stream = new io::ByteArrayInputStream( data, n );
	m_reader = new AudioReader( m_stream, config );
}

AudioClip::~AudioClip()
{
	// the reader uses the stream until its end
	m_reader = nullptr;
	m_stream = nullptr;
}

int AudioClip::getData( void* data, int n, AudioClipCursor* cursor )
{
	const int k = m_reader->readData( data, cursor->position(), n );
	// Advancing by the count actually returned keeps the cursor exact on short reads; at the end k
	// is 0 and the cursor stays put.
	cursor->setPosition( cursor->position() + k );
	return k;
}

int AudioClip::audioFormat() const		{return m_reader->audioFormat();}
int AudioClip::channels() const			{return m_reader->channels();}
int AudioClip::sampleRate() const		{return m_reader->sampleRate();}
int AudioClip::byteRate() const			{return m_reader->byteRate();}
int AudioClip::blockAlign() const		{return m_reader->blockAlign();}
int AudioClip::bitsPerSample() const	{return m_reader->bitsPerSample();}
int AudioClip::dataSize() const			{return m_reader->dataSize();}


} // audio
