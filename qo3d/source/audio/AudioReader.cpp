/*
 * Sets a reader up for one stream and dispatches its reads by file format. reset clears every
 * header field, then reads the WAV or MP3 header or takes the given raw format, and readData sends
 * each read to the matching format's code. The static helpers read exact byte counts and
 * little-endian integers for the header parsers.
 */
#include <audio/AudioReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace audio
{


int AudioReader::sm_refCount = 0;

// Passed where the file format carries its own header and no configuration is needed.
static const AudioConfiguration NO_CONFIGURATION = {0, 0, 0};


AudioReader::AudioReader( io::InputStream* stream, io::FileFormat format ) :
	m_stream( nullptr ),
	m_fileFormat( io::FILEFORMAT_UNKNOWN ),
	m_mp3( nullptr ),
	m_mp3BrokenAt( -1 ),
	m_mp3BreakTraced( false )
{
	// reset first reads m_fileFormat to decide whether to end a decoder, which is why the
	// initialiser list sets it to unknown and m_mp3 to null.
	reset( stream, format, NO_CONFIGURATION );
}

AudioReader::AudioReader( io::InputStream* stream, const AudioConfiguration& config ) :
	m_stream( nullptr ),
	m_fileFormat( io::FILEFORMAT_UNKNOWN ),
	m_mp3( nullptr ),
	m_mp3BrokenAt( -1 ),
	m_mp3BreakTraced( false )
{
	reset( stream, io::FILEFORMAT_UNKNOWN, config );
}

AudioReader::~AudioReader()
{
	if ( m_fileFormat == io::FILEFORMAT_MP3 )
		deinit_mp3();
}

void AudioReader::reset( io::InputStream* stream, io::FileFormat format, const AudioConfiguration& config )
{
	if ( m_fileFormat == io::FILEFORMAT_MP3 )
		deinit_mp3();

	// The stream is stored before the switch because every error message names it.
	m_stream = stream;
	m_fileFormat = format;
	m_audioFormat = 0;
	m_channels = 0;
	m_sampleRate = 0;
	m_byteRate = 0;
	m_blockAlign = 0;
	m_bitsPerSample = 0;
	m_dataSize = 0;
	m_dataOffset = 0;
	m_mp3 = nullptr;

	switch ( format )
	{
	case io::FILEFORMAT_WAV:
		readHeader_wav();
		break;
	case io::FILEFORMAT_MP3:
		init_mp3();
		try
		{
			readHeader_mp3();
		}
		catch ( ... )
		{
			// a throwing constructor runs no destructor: end the decoder here
			deinit_mp3();
			// Setting the format to unknown keeps the destructor and a later reset from ending the
			// decoder a second time.
			m_fileFormat = io::FILEFORMAT_UNKNOWN;
			throw;
		}
		break;
	case io::FILEFORMAT_UNKNOWN:
		readHeader_raw( config );
		break;
	default:
		throwUnsupportedFormat();
	}
}

int AudioReader::readData( void* data, int position, int n )
{
	// Only WAV and MP3 data are dispatched; every other format throws.
	switch ( m_fileFormat )
	{
	case io::FILEFORMAT_WAV:
		return readData_wav( data, position, n );
	case io::FILEFORMAT_MP3:
		return readData_mp3( data, position, n );
	default:
		throwUnsupportedFormat();
	}
}

void AudioReader::throwUnsupportedFormat() const
{
	lang::throwError( io::IOException(lang::Format("Unsupported audio file format while reading {0}", m_stream->toString())) );
}

void AudioReader::readFully( io::InputStream* stream, void* data, int n )
{
	if ( stream->read(data, n) != n )
		lang::throwError( io::IOException(lang::Format("Failed to read {0} bytes from {1}", n, stream->toString())) );
}

int AudioReader::getUInt16LE( const void* bytes, int offset )
{
	const unsigned char* b = static_cast<const unsigned char*>( bytes ) + offset;
	// For example, bytes 0x34, 0x12 give 0x1234.
	return b[0] + ( b[1] << 8 );
}

int AudioReader::getUInt32LE( const void* bytes, int offset )
{
	const unsigned char* b = static_cast<const unsigned char*>( bytes ) + offset;
	// The top byte is widened to unsigned first, since 255 << 24 overflows an int; the cast back
	// makes values of 2^31 and up negative.
	const unsigned int v = b[0] | ( b[1] << 8 ) | ( b[2] << 16 ) | ( unsigned(b[3]) << 24 );
	return static_cast<int>( v );
}


} // audio
