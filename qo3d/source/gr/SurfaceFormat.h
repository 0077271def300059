#ifndef _GR_SURFACEFORMAT_H
#define _GR_SURFACEFORMAT_H


namespace gr
{


/**
 * The 8-byte colour block of the DXT formats: two little-endian R5G6B5
 * colours, then one byte of 2-bit indices per row of the 4x4 block with the
 * row's first pixel in the lowest two bits. Bytes only, so a block may lie
 * at any address.
 */
struct DXTColBlock
{
	unsigned char	col0[2];
	unsigned char	col1[2];
	unsigned char	row[4];

	unsigned	color0() const		{return col0[0] | (col0[1] << 8);}
	unsigned	color1() const		{return col1[0] | (col1[1] << 8);}
};

/**
 * Pixel layout of a surface and conversion of pixels between layouts.
 * Packed pixels are stored little-endian.
 */
class SurfaceFormat
{
public:
	enum SurfaceFormatType : int
	{
		SURFACE_UNKNOWN,
		SURFACE_R8G8B8,
		SURFACE_B8G8R8,
		SURFACE_A8R8G8B8,
		SURFACE_X8R8G8B8,
		SURFACE_X8B8G8R8,
		SURFACE_A8B8G8R8,
		SURFACE_R5G6B5,
		SURFACE_R5G5B5,
		SURFACE_R6G6B6,
		SURFACE_P4,
		SURFACE_P8,
		SURFACE_L8,
		SURFACE_A8L8,
		SURFACE_A1R5G5B5,
		SURFACE_X4R4G4B4,
		SURFACE_A4R4G4B4,
		SURFACE_A4B4G4R4,
		SURFACE_R4G4B4A4,
		SURFACE_A1B5G5R5,
		SURFACE_R5G5B5A1,
		SURFACE_R3G3B2,
		SURFACE_R3G2B3,
		SURFACE_A8,
		SURFACE_A8R3G3B2,
		SURFACE_A8R3G2B3,
		SURFACE_DXT1,
		SURFACE_DXT3,
		SURFACE_DXT5,
		SURFACE_RGB_PVRTC_GL_2BPP,
		SURFACE_RGBA_PVRTC_GL_2BPP,
		SURFACE_RGB_PVRTC_GL_4BPP,
		SURFACE_RGBA_PVRTC_GL_4BPP,
		SURFACE_ETC1_RGB_4BPP,
		SURFACE_R16F,
		SURFACE_G16R16F,
		SURFACE_A16B16G16R16F,
		SURFACE_R32F,
		SURFACE_G32R32F,
		SURFACE_A32B32G32R32F,
		SURFACE_D32,
		SURFACE_D24,
		SURFACE_D16,
		SURFACE_D24S8,
		/** Number of types. */
		SURFACE_LAST
	};

	SurfaceFormat() : m_type(SURFACE_UNKNOWN) {}
	SurfaceFormat( SurfaceFormatType type ) : m_type(type) {}

	SurfaceFormatType	type() const				{return m_type;}

	int			bitsPerPixel() const;

	/** True for an alpha mask and for the DXT and RGBA PVRTC types. */
	bool		hasAlpha() const;

	/** The type's name, "UNKNOWN" for a value outside the table. */
	const char*	toString() const;

	/**
	 * Bytes of a width x height surface; block formats count whole blocks or their minimum sizes.
	 * @exception GraphicsException when a size is negative or the bytes do not fit an int.
	 */
	int			getMemoryUsage( int width, int height ) const;

	/**
	 * Converts count pixels of one row from the source format into this format.
	 * A palette matters only beside a P4 or P8 format; writing into a palette
	 * format picks the nearest entry. Compressed formats are neither read nor
	 * written here (see the rectangle conversion for decoding them).
	 */
	void	copyPixels( void* dst, const SurfaceFormat& dstPalFmt, const void* dstPal,
				const SurfaceFormat& srcFmt, const void* src, const SurfaceFormat& srcPalFmt, const void* srcPal,
				int count ) const;

	/**
	 * Converts a width x height rectangle, pitches in bytes. DXT sources are
	 * addressed by block rows of srcPitch bytes; ETC1 blocks follow one another,
	 * (width + 3) / 4 to a row of blocks. Only pixels inside the rectangle are written.
	 */
	void	copyPixels( void* dst, int dstPitch, const SurfaceFormat& dstPalFmt, const void* dstPal,
				const SurfaceFormat& srcFmt, const void* src, int srcPitch, const SurfaceFormat& srcPalFmt, const void* srcPal,
				int width, int height ) const;

	bool	operator==( const SurfaceFormat& other ) const		{return m_type == other.m_type;}
	bool	operator!=( const SurfaceFormat& other ) const		{return m_type != other.m_type;}

private:
	SurfaceFormatType	m_type;

	void	copyBlockPixels( unsigned char* dst, int dstPitch, const SurfaceFormat& dstPalFmt, const void* dstPal,
				const SurfaceFormat& srcFmt, const unsigned char* src, int srcPitch, int width, int height ) const;
};

/** Per type: the type, bits per pixel, red, green, blue and alpha masks. */
extern const unsigned	FORMATDESC[SurfaceFormat::SURFACE_LAST][6];

/** Per type: its name. */
extern const char* const	FORMAT_NAMES[SurfaceFormat::SURFACE_LAST];

/** Per floating-point type (R16F to A32B32G32R32F): the type, bits per component, and the component index of red, green, blue and alpha (-1 for none). */
extern const int	HDR_INFO[6][6];

/** ETC1 intensity modifiers: 8 codewords of 4, indexed by (index msb << 1) | index lsb. */
extern const int	kModifierTable[8][4];

/** ETC1 3-bit signed colour deltas. */
extern const int	kLookup[8];

/** The four colours of a DXT colour block as A8R8G8B8 values. */
void	getBlockColorsA8R8G8B8( const DXTColBlock* block, unsigned int* colors );


} // gr


#endif // _GR_SURFACEFORMAT_H
