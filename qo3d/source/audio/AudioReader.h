#ifndef _AUDIO_AUDIOREADER_H
#define _AUDIO_AUDIOREADER_H


#include <audio/AudioConfiguration.h>
#include <io/FileFormat.h>
#include <lang/Object.h>


struct mpg123_handle_struct;

namespace io {
class InputStream;}


namespace audio
{


/**
 * Reads the header of a WAV, MP3 or raw PCM stream and then delivers
 * its PCM data at any byte position. The reader keeps no read position
 * of its own, so any number of cursors share one reader.
 *
 * Limits: a WAV "fmt " body is taken from its first 128 bytes at most;
 * chunk sizes above 2^31-1 are refused; a data size is never more than
 * the stream holds.
 */
class AudioReader :
	public lang::Object
{
public:
	/** Number of live MP3 readers; the decoder library runs while it is above 0. */
	static int		sm_refCount;

	/** Reads the header of a WAV (FILEFORMAT_WAV) or MP3 (FILEFORMAT_MP3) stream. */
	AudioReader( io::InputStream* stream, io::FileFormat format );

	/** Raw PCM of the given format: the whole stream is data. */
	AudioReader( io::InputStream* stream, const AudioConfiguration& config );

	~AudioReader();

	/**
	 * Reads the header of the stream anew. The stream is not owned.
	 * @exception io::IOException "Unsupported audio file format while reading {0}"
	 */
	void			reset( io::InputStream* stream, io::FileFormat format, const AudioConfiguration& config );

	/** Copies up to n bytes of PCM data from the given byte position; returns how many, 0 at the end. */
	int				readData( void* data, int position, int n );

	int				audioFormat() const		{return m_audioFormat;}
	int				channels() const		{return m_channels;}
	int				sampleRate() const		{return m_sampleRate;}
	int				byteRate() const		{return m_byteRate;}
	int				blockAlign() const		{return m_blockAlign;}
	int				bitsPerSample() const	{return m_bitsPerSample;}
	/** Bytes of PCM data; -1 for MP3, whose length is known only once decoded. */
	int				dataSize() const		{return m_dataSize;}
	int				dataOffset() const		{return m_dataOffset;}

	/** @exception io::IOException "Failed to read {0} bytes from {1}" when fewer than n bytes come. */
	static void		readFully( io::InputStream* stream, void* data, int n );

	static int		getUInt16LE( const void* bytes, int offset );
	static int		getUInt32LE( const void* bytes, int offset );

private:
	io::InputStream*		m_stream;
	io::FileFormat			m_fileFormat;
	int						m_audioFormat;
	int						m_channels;
	int						m_sampleRate;
	int						m_byteRate;
	int						m_blockAlign;
	int						m_bitsPerSample;
	int						m_dataSize;
	int						m_dataOffset;
	mpg123_handle_struct*	m_mp3;
	/** The decoded sample at which the MP3 stream broke off; -1 while it has not. */
	long long				m_mp3BrokenAt;
	/** True once the break of the MP3 stream has been traced, so a looping clip traces it once. */
	bool					m_mp3BreakTraced;

	void			readHeader_wav();
	void			readFormatChunk_wav( int size );
	int				readChunkSize_wav( const void* header );
	void			skipPadByte_wav( int size );
	void			readHeader_raw( const AudioConfiguration& config );
	int				readData_wav( void* data, int position, int n );

	void			init_mp3();
	void			readHeader_mp3();
	bool			seek_mp3( long long sample );
	int				readData_mp3( void* data, int position, int n );
	void			breakOff_mp3( long long sample );
	void			deinit_mp3();

	[[noreturn]] void	throwUnsupportedFormat() const;

	AudioReader( const AudioReader& ) = delete;
	AudioReader& operator=( const AudioReader& ) = delete;
};


} // audio


#endif // _AUDIO_AUDIOREADER_H
