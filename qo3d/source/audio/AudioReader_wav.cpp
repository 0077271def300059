#include <audio/AudioReader.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <string.h>


namespace audio
{


/** Only the first 16 bytes of a "fmt " body are used; the rest of a longer body is skipped. */
static const int FORMAT_BUFFER_SIZE = 128;
static const int FORMAT_FIELDS_SIZE = 16;


void AudioReader::readHeader_wav()
{
	const int total = m_stream->available();

	unsigned char riff[12];
	readFully( m_stream, riff, sizeof(riff) );
	if ( memcmp(riff, "RIFF", 4) != 0 || memcmp(riff + 8, "WAVE", 4) != 0 )
		lang::throwError( lang::Exception(lang::Format("Only RIFF/WAVE sounds are currently supported")) );

	bool formatSeen = false;
	while ( m_stream->available() >= 1 )
	{
		unsigned char header[8];
		readFully( m_stream, header, sizeof(header) );
		const int size = readChunkSize_wav( header );

		if ( memcmp(header, "fmt ", 4) == 0 )
		{
			readFormatChunk_wav( size );
			formatSeen = true;
		}
		else if ( memcmp(header, "data", 4) == 0 )
		{
			if ( !formatSeen )
				lang::throwError( lang::Exception(lang::Format("Missing fmt chunk before data chunk in wav file")) );
			m_dataOffset = total - m_stream->available();
			// a size written before the file was cut short must not promise bytes that are not there
			const int held = m_stream->available();
			m_dataSize = size < held ? size : held;
			return;
		}
		else
		{
			m_stream->skip( size );
		}
		skipPadByte_wav( size );
	}
}

/** The chunk's stored size; sizes that do not fit an int are refused. */
int AudioReader::readChunkSize_wav( const void* header )
{
	const int size = getUInt32LE( header, 4 );
	if ( size < 0 )
	{
		char id[5] = {0};
		memcpy( id, header, 4 );
		lang::throwError( io::IOException(lang::Format("Invalid size of chunk \"{0}\" while reading {1}",
			id, m_stream->toString())) );
	}
	return size;
}

void AudioReader::readFormatChunk_wav( int size )
{
	unsigned char body[FORMAT_BUFFER_SIZE];
	const int kept = size < FORMAT_BUFFER_SIZE ? size : FORMAT_BUFFER_SIZE;
	const int got = m_stream->read( body, kept );
	if ( size < FORMAT_FIELDS_SIZE || got < FORMAT_FIELDS_SIZE )
		lang::throwError( io::IOException(lang::Format("Too short fmt chunk ({0} bytes) while reading {1}",
			got < size ? got : size, m_stream->toString())) );
	if ( size > kept )
		m_stream->skip( size - kept );

	m_audioFormat = getUInt16LE( body, 0 );
	if ( m_audioFormat != 1 )
		lang::throwError( lang::Exception(lang::Format("WAV was not PCM! RIFF AudioEncoding TwoCC value: 0x{0,x}", m_audioFormat)) );
	m_channels = getUInt16LE( body, 2 );
	m_sampleRate = getUInt32LE( body, 4 );
	m_byteRate = getUInt32LE( body, 8 );
	m_blockAlign = getUInt16LE( body, 12 );
	m_bitsPerSample = getUInt16LE( body, 14 );
}

/**
 * RIFF pads a chunk of odd size with one zero byte, but some writers leave
 * it out. No chunk id begins with a zero byte, so a zero after an odd chunk
 * is its pad and anything else is already the next chunk.
 */
void AudioReader::skipPadByte_wav( int size )
{
	if ( (size & 1) == 0 || m_stream->available() < 1 )
		return;
	unsigned char pad = 0;
	if ( m_stream->read(&pad, 1) == 1 && pad != 0 )
		m_stream->seek( -1, io::InputStream::SEEKMODE_CURRENT );
}

void AudioReader::readHeader_raw( const AudioConfiguration& config )
{
	m_audioFormat = 1;
	m_channels = config.channels;
	m_sampleRate = config.samplesPerSecond;
	m_blockAlign = config.channels * config.bitsPerSample / 8;
	m_byteRate = m_sampleRate * m_blockAlign;
	m_bitsPerSample = config.bitsPerSample;
	m_dataSize = m_stream->available();
	m_dataOffset = 0;
	m_fileFormat = io::FILEFORMAT_WAV;
}

int AudioReader::readData_wav( void* data, int position, int n )
{
	if ( position < 0 || n <= 0 || position >= m_dataSize )
		return 0;
	const int count = n > m_dataSize - position ? m_dataSize - position : n;
	if ( !m_stream->seek(m_dataOffset + position, io::InputStream::SEEKMODE_BEGIN) )
		return 0;
	return m_stream->read( data, count );
}


} // audio
