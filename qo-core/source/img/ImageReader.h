#ifndef _IMG_IMAGEREADER_H
#define _IMG_IMAGEREADER_H


#include <gr/SurfaceFormat.h>
#include <io/ByteArrayInputStream.h>
#include <io/FileFormat.h>
#include <lang/Array.h>
#include <lang/Huffman16.h>
#include <lang/Object.h>


namespace io {
class InputStream;}


namespace img
{


/**
 * Reads an image file (BMP, TGA, PNG, NTX, PVR) and delivers its surfaces,
 * level by level, in the pixel format the caller asks for.
 *
 * Construction reads the header. PNG and PVR files are decoded whole into
 * the reader's surface list then; BMP, TGA and NTX rows are read from the
 * stream when readSurface asks for them, so the stream must outlive the reader.
 *
 * Limits, checked before anything is allocated: a surface is at most
 * MAX_SURFACE_BYTES bytes in the reader's format (a decoded PNG or PVR one also
 * at most MAX_DIMENSION pixels a side); a BMP, TGA, NTX or PVR file must hold the
 * bytes its header promises, a packed NTX body no more values than its header's
 * palette and rows take, and a PNG file enough packed data to inflate to its
 * filtered rows. Anything malformed
 * is refused with io::IOException (a PVR pixel type that is not supported, with
 * lang::Exception). A caller with limits of its own hands in a SizeCheck, which
 * refuses a file from its header, before any pixel is decoded or read.
 */
class ImageReader :
	public lang::Object
{
public:
	enum
	{
		/** Largest width or height of a surface decoded into memory. */
		MAX_DIMENSION		= 16384,
		/** Largest surface decoded into memory: its size in bits still fits an int. */
		MAX_SURFACE_BYTES	= 0x0FFFFFFF,
		/** Bytes of the palette: 256 entries of at most 4 bytes. */
		PALETTE_BYTES		= 1024,
	};

	/** One decoded surface: its pixels in the reader's format. */
	class Surface
	{
	public:
		lang::Array<unsigned char>	data;
		int							width;
		int							height;

		Surface() : width(0), height(0) {}
	};

	/**
	 * The caller's own limits. The reader calls checkSize once the header is read and
	 * its own limits are met, with the first surface's size, the format and the level
	 * count set, before any pixel is decoded or read; a size the caller will not take
	 * is refused by throwing from it. Used during construction only.
	 */
	class SizeCheck
	{
	public:
		virtual			~SizeCheck() {}
		virtual void	checkSize( const ImageReader& reader ) = 0;
	};

	/**
	 * Reads the header (and, for PNG and PVR, every surface) of the stream.
	 * sizeCheck, when given, may refuse the file from its header (see SizeCheck).
	 * @exception IOException when the file is malformed, ends early or is of another kind.
	 */
	ImageReader( io::InputStream* in, io::FileFormat fmt, SizeCheck* sizeCheck = nullptr );

	~ImageReader();

	/**
	 * Writes the next surface into data, rows pitch bytes apart, in the given format.
	 * pal and palfmt describe the destination palette when fmt is a palette format.
	 * @exception IOException when the stream ends early, or every surface was delivered already.
	 */
	void				readSurface( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt,
							const void* pal, gr::SurfaceFormat palfmt );

	int					mipLevels() const			{return m_mipLevels;}
	gr::SurfaceFormat	format() const				{return m_format;}
	int					surfaceWidth() const		{return m_width;}
	int					surfaceHeight() const		{return m_height;}

	/** Format of the palette entries; UNKNOWN when the image has none. */
	gr::SurfaceFormat	paletteFormat() const		{return m_paletteFormat;}

	/** The palette's PALETTE_BYTES bytes. */
	const unsigned char* palette() const			{return m_palette;}

	/** @exception IOException "Failed to read {0} bytes from {1}" unless exactly size bytes arrive in one read. */
	static void			readFully( io::InputStream* in, void* data, int size );

	/** Reads count entries of entrySize (1..4) bytes stored blue, green, red(, alpha) as red, green, blue, alpha-or-0. */
	static void			readColorMap( io::InputStream* in, int entrySize, int count, unsigned char* colormap );

	static int			getUInt16LE( const void* data, int offset );
	static unsigned		getUInt32LE( const void* data, int offset );

private:
	io::InputStream*			m_in;
	int							m_width;
	int							m_height;
	int							m_bitsPerPixel;
	int							m_pitch;
	int							m_mipLevels;
	int							m_surfaces;
	int							m_surfaceIndex;
	unsigned char				m_palette[PALETTE_BYTES];
	gr::SurfaceFormat			m_format;
	gr::SurfaceFormat			m_paletteFormat;
	io::FileFormat				m_fileFormat;
	bool						m_bottomUp;
	bool						m_rle;
	bool						m_cubeMap;
	bool						m_ntxFlag;
	lang::Array<Surface>		m_surfaceList;
	io::ByteArrayInputStream	m_byteArrayStream;
	lang::Huffman16				m_huffman;
	SizeCheck*					m_sizeCheck;

	void	reset( io::InputStream* in, io::FileFormat fmt );
	void	checkScanlinesFit( long long bytesLeft );
	void	checkCallerSize();
	void	readSurfaceFromSurfaceBuffer( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt,
				const void* pal, gr::SurfaceFormat palfmt );
	void	readScanlines( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt,
				const void* pal, gr::SurfaceFormat palfmt );
	bool	readNtxDirect( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt, gr::SurfaceFormat palfmt );
	bool	readNtxPaletteExpanded( void* data, int pitch, int width, int height, gr::SurfaceFormat fmt );
	void	readScanline( unsigned char* row );

	void	readHeader_bmp();
	void	readHeader_tga();
	void	readScanline_tgaRLE( unsigned char* buf );
	void	readHeader_png();
	void	readHeader_ntx();
	unsigned	readNtxWordCount();
	void	checkNtxWordsNeeded( unsigned words, int paletteBytes );
	void	unpackNtxBody( unsigned words );
	void	readHeader_pvr();

	ImageReader( const ImageReader& ) = delete;
	ImageReader& operator=( const ImageReader& ) = delete;
};


} // img


#endif // _IMG_IMAGEREADER_H
