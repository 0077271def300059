#include <audio/AudioReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Debug.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <mpg123.h>
#include <stdio.h>


namespace audio
{


/** The file is read and fed to the decoder in blocks of this many bytes. */
static const int MP3_BLOCK_SIZE = 2048;


static void throwMp3Error( const char* pattern, io::InputStream* stream )
{
	lang::throwError( io::IOException(lang::Format(pattern, stream->toString())) );
}

void AudioReader::init_mp3()
{
	if ( ++sm_refCount == 1 && mpg123_init() != MPG123_OK )
	{
		// this reader never got a decoder, so it must not count as a live one
		--sm_refCount;
		m_fileFormat = io::FILEFORMAT_UNKNOWN;
		throwMp3Error( "Failed to initialize MPG123 while reading {0}", m_stream );
	}
}

void AudioReader::readHeader_mp3()
{
	int error = MPG123_OK;
	m_mp3 = mpg123_new( nullptr, &error );
	if ( !m_mp3 || error != MPG123_OK )
		throwMp3Error( "Failed to allocate MPG123 while reading {0}", m_stream );
	// the library would print a line for every bad frame of a corrupt file; a
	// stream it cannot decode further ends there, traced once (see readData_mp3)
	if ( mpg123_param(m_mp3, MPG123_ADD_FLAGS, MPG123_QUIET, 0) != MPG123_OK )
		throwMp3Error( "Failed to allocate MPG123 while reading {0}", m_stream );
	if ( mpg123_open_feed(m_mp3) != MPG123_OK )
		throwMp3Error( "Failed to open MPG123 feed while reading {0}", m_stream );

	unsigned char block[MP3_BLOCK_SIZE];
	for (;;)
	{
		const int k = m_stream->read( block, sizeof(block) );
		size_t done = 0;
		const int rc = mpg123_decode( m_mp3, block, k > 0 ? k : 0, nullptr, 0, &done );
		if ( rc == MPG123_NEW_FORMAT )
			break;
		// a stream that ends while the decoder still waits for a frame header has none
		if ( rc != MPG123_NEED_MORE || k <= 0 )
			throwMp3Error( "Failed to read MP3 header while reading {0}", m_stream );
	}

	long rate = 0;
	int channels = 0;
	int encoding = 0;
	mpg123_getformat( m_mp3, &rate, &channels, &encoding );
	m_sampleRate = static_cast<int>( rate );
	m_channels = channels;

	if ( (encoding & MPG123_ENC_8) != 0 )
		m_bitsPerSample = 8;
	else if ( (encoding & MPG123_ENC_16) != 0 )
		m_bitsPerSample = 16;
	else if ( (encoding & MPG123_ENC_32) != 0 )
		m_bitsPerSample = 32;
	else
		throwMp3Error( "Invalid bits per sample while reading {0}", m_stream );
	m_dataSize = -1;
	m_mp3BrokenAt = -1;
	m_mp3BreakTraced = false;
}

/**
 * Moves the decoder to the given decoded sample, feeding it what it asks
 * for. False when the stream ends before the decoder can get there.
 *
 * A seek in feeding mode keeps the bit reservoir and filter history of the
 * frames decoded last, so the frames the decoder primes itself with before
 * the target were built on bytes from elsewhere in the file, and the same
 * position came out differently depending on what was read before it (or
 * with a corrupt frame). A fresh feed from the beginning of the stream has
 * nothing left over: the decoder skips the frames up to the target from
 * there, so a position decodes to the same samples whatever came before,
 * the same as decoding the whole stream from its start.
 */
bool AudioReader::seek_mp3( long long sample )
{
	if ( !m_stream->seek(0, io::InputStream::SEEKMODE_BEGIN) || mpg123_open_feed(m_mp3) != MPG123_OK )
		return false;

	unsigned char block[MP3_BLOCK_SIZE];
	off_t inputOffset = 0;
	for (;;)
	{
		// until it has seen the first frame the decoder asks for more bytes; after
		// that it has set itself up to skip to the sample and names the byte
		// it wants next, which need not be the next one of the stream
		const off_t reached = mpg123_feedseek( m_mp3, static_cast<off_t>(sample), SEEK_SET, &inputOffset );
		if ( reached >= 0 )
			break;
		if ( reached != MPG123_NEED_MORE )
			return false;
		const int k = m_stream->read( block, sizeof(block) );
		if ( k <= 0 )
			return false;
		mpg123_feed( m_mp3, block, k );
	}
	return m_stream->seek( static_cast<int>(inputOffset), io::InputStream::SEEKMODE_BEGIN );
}

int AudioReader::readData_mp3( void* data, int position, int n )
{
	const int frameBytes = m_channels * m_bitsPerSample / 8;
	if ( position < 0 || n <= 0 || frameBytes <= 0 )
		return 0;

	// past a break the stream has ended; a read from before it (a loop's
	// rewind) starts a fresh feed, which decodes up to the break again
	const long long target = position / frameBytes;
	if ( m_mp3BrokenAt >= 0 && target >= m_mp3BrokenAt )
		return 0;
	if ( mpg123_tell(m_mp3) != target && !seek_mp3(target) )
		return 0;

	unsigned char* out = static_cast<unsigned char*>( data );
	size_t done = 0;
	int rc = mpg123_decode( m_mp3, nullptr, 0, out, n, &done );
	int got = static_cast<int>( done );

	unsigned char block[MP3_BLOCK_SIZE];
	while ( rc == MPG123_NEED_MORE && got < n )
	{
		const int k = m_stream->read( block, sizeof(block) );
		if ( k <= 0 )
			break;
		rc = mpg123_decode( m_mp3, block, k, out + got, n - got, &done );
		got += static_cast<int>( done );
	}
	// what was decoded before the error is good: the read ends short with it
	if ( rc == MPG123_ERR )
		breakOff_mp3( target + got / frameBytes );
	return got;
}

/** Ends the stream at the decoded sample where the decoder gave up on it. */
void AudioReader::breakOff_mp3( long long sample )
{
	m_mp3BrokenAt = sample;
	if ( m_mp3BreakTraced )
		return;
	m_mp3BreakTraced = true;
	lang::Debug::printf( "MP3 stream %s ends early at sample %lld: %s\n",
		m_stream->toString().c_str(), sample, mpg123_strerror(m_mp3) );
}

void AudioReader::deinit_mp3()
{
	if ( m_mp3 )
		mpg123_delete( m_mp3 );
	m_mp3 = nullptr;
	if ( --sm_refCount == 0 )
		mpg123_exit();
}


} // audio
