#ifndef _GAME_CONTAINERREADER_H
#define _GAME_CONTAINERREADER_H


#include <io/ByteArrayInputStream.h>
#include <io/DataInputStream.h>
#include <lang/String.h>


namespace game
{


/**
 * Walks the chunks of a QO3D container file: an eight-byte header
 * (magic, length) followed by chunks {tag, size, body}, all big-endian.
 * The whole file is read into memory first and parsed from that copy,
 * which is freed with the reader.
 *
 * Chunk framing is trusted only as far as it keeps reading moving
 * forward: a negative size is refused as malformed, and the next chunk
 * always starts at chunk start + 8 + size (cut at the end of the data),
 * however many bytes the body's reader used.
 */
class ContainerReader
{
public:
	enum
	{
		MAGIC		= 0x514F3344,	// "QO3D"
		TAG_SPRT	= 0x53505254,
		TAG_FONT	= 0x464F4E54,
		TAG_TEXT	= 0x54455854,
		TAG_LDAT	= 0x4C444154,
		TAG_LIDS	= 0x4C494453,
		TAG_TXGP	= 0x54584750,
		TAG_COMP	= 0x434F4D50,
	};

	/** The only chunk body version defined. */
	enum { VERSION = 1 };

	/** How the header's length is compared with the bytes after the header. */
	enum LengthCheck
	{
		/** Sheets, fonts and composites: a length with the top bit set always fails. */
		LENGTH_UNSIGNED,
		/** Text tables: a negative length passes. */
		LENGTH_SIGNED,
	};

	/**
	 * Reads the whole file into memory.
	 * @exception io::IOException when the file cannot be opened or read.
	 */
	explicit ContainerReader( const lang::String& fileName );
	~ContainerReader();

	/**
	 * Reads the header. Returns false and rewinds to offset 0 when the file
	 * does not start with the magic (the older headerless form).
	 * @exception io::IOException "Malformed QO3D file: {0}" when the length exceeds the rest.
	 */
	bool	readHeader( LengthCheck check );

	/**
	 * Moves to the next chunk or sub-chunk and reads its tag and size.
	 * Returns false when no bytes remain.
	 * @exception io::IOException "Malformed QO3D file: {0}" for a negative size.
	 */
	bool	nextChunk( int* tag, int* size );

	/** Positions reading at the first byte after the current chunk's body. */
	void	endChunk();

	/** Bytes left after the read position. */
	int		available() const			{return m_bytes.available();}

	/** Big-endian reading of the memory copy. */
	io::DataInputStream&	in()		{return m_in;}

	/** The file name the reader was given, for messages. */
	const lang::String&		fileName() const	{return m_fileName;}

	/** @exception io::IOException "Malformed QO3D file: {0}" with the file name. */
	[[noreturn]] void	throwMalformed() const;

private:
	lang::String			m_fileName;
	io::ByteArrayInputStream	m_bytes;
	io::DataInputStream		m_in;
	int						m_size;
	int						m_chunkEnd;

	int		position() const	{return m_size - m_bytes.available();}
	void	readFile();

	ContainerReader( const ContainerReader& ) = delete;
	ContainerReader& operator=( const ContainerReader& ) = delete;
};


} // game


#endif // _GAME_CONTAINERREADER_H
