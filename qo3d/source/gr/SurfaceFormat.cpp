/*
 * Describes each surface format through a table of bits per pixel and channel masks, and converts
 * pixels between formats. Packed formats go through a Layout that splits a pixel into 8-bit
 * channels. Between two whole-byte packed formats, a PackPlan reduces each channel to a shift, a
 * mask and a shift, and a PackTable turns that into lookups per byte for long rows on
 * little-endian hosts. Palette formats convert through their palette's format and pick the nearest
 * entry when written, and float formats go through HDR_INFO. DXT and ETC1 sources are decoded into
 * an A8R8G8B8 row that then goes through the same row conversion.
 */
#include <gr/SurfaceFormat.h>
#include <gr/GraphicsException.h>
#include <gr/HalfFloat.h>
#include <lang/Array.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>


namespace gr
{


// One row per format, indexed by the format value: the format, its bits per pixel, then its red,
// green, blue and alpha masks, where a zero mask means the channel is absent. Row order must match
// the enum, because every lookup indexes this table by type.
const unsigned FORMATDESC[SurfaceFormat::SURFACE_LAST][6] =
{
	{ SurfaceFormat::SURFACE_UNKNOWN, 0, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_R8G8B8, 24, 0xFF0000, 0xFF00, 0xFF, 0 },
	{ SurfaceFormat::SURFACE_B8G8R8, 24, 0xFF, 0xFF00, 0xFF0000, 0 },
	{ SurfaceFormat::SURFACE_A8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000 },
	{ SurfaceFormat::SURFACE_X8R8G8B8, 32, 0xFF0000, 0xFF00, 0xFF, 0 },
	{ SurfaceFormat::SURFACE_X8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0 },
	{ SurfaceFormat::SURFACE_A8B8G8R8, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000 },
	{ SurfaceFormat::SURFACE_R5G6B5, 16, 0xF800, 0x7E0, 0x1F, 0 },
	{ SurfaceFormat::SURFACE_R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0 },
	{ SurfaceFormat::SURFACE_R6G6B6, 32, 0x3F000, 0xFC0, 0x3F, 0 },
	{ SurfaceFormat::SURFACE_P4, 4, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_P8, 8, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_L8, 8, 0xFF, 0xFF, 0xFF, 0 },
	{ SurfaceFormat::SURFACE_A8L8, 16, 0xFF, 0xFF, 0xFF, 0xFF00 },
	{ SurfaceFormat::SURFACE_A1R5G5B5, 16, 0x7C00, 0x3E0, 0x1F, 0x8000 },
	{ SurfaceFormat::SURFACE_X4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0 },
	{ SurfaceFormat::SURFACE_A4R4G4B4, 16, 0xF00, 0xF0, 0xF, 0xF000 },
	{ SurfaceFormat::SURFACE_A4B4G4R4, 16, 0xF, 0xF0, 0xF00, 0xF000 },
	{ SurfaceFormat::SURFACE_R4G4B4A4, 16, 0xF000, 0xF00, 0xF0, 0xF },
	{ SurfaceFormat::SURFACE_A1B5G5R5, 16, 0x1F, 0x3E0, 0x7C00, 0x8000 },
	{ SurfaceFormat::SURFACE_R5G5B5A1, 16, 0xF800, 0x7C0, 0x3E, 0x1 },
	{ SurfaceFormat::SURFACE_R3G3B2, 8, 0xE0, 0x1C, 0x3, 0 },
	{ SurfaceFormat::SURFACE_R3G2B3, 8, 0xE0, 0x18, 0x7, 0 },
	{ SurfaceFormat::SURFACE_A8, 8, 0, 0, 0, 0xFF },
	{ SurfaceFormat::SURFACE_A8R3G3B2, 16, 0xE0, 0x1C, 0x3, 0xFF00 },
	{ SurfaceFormat::SURFACE_A8R3G2B3, 16, 0xE0, 0x18, 0x7, 0xFF00 },
	{ SurfaceFormat::SURFACE_DXT1, 0, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_DXT3, 0, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_DXT5, 0, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, 2, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_RGBA_PVRTC_GL_2BPP, 2, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_RGB_PVRTC_GL_4BPP, 4, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, 4, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_ETC1_RGB_4BPP, 4, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_R16F, 16, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_G16R16F, 32, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_A16B16G16R16F, 64, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_R32F, 32, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_G32R32F, 64, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_A32B32G32R32F, 128, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_D32, 32, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_D24, 24, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_D16, 16, 0, 0, 0, 0 },
	{ SurfaceFormat::SURFACE_D24S8, 32, 0, 0, 0, 0 },
};

// Names in enum order, used by toString and by error messages.
const char* const FORMAT_NAMES[SurfaceFormat::SURFACE_LAST] =
{
	"UNKNOWN", "R8G8B8", "B8G8R8", "A8R8G8B8", "X8R8G8B8", "X8B8G8R8", "A8B8G8R8",
	"R5G6B5", "R5G5B5", "R6G6B6", "P4", "P8", "L8", "A8L8", "A1R5G5B5", "X4R4G4B4",
	"A4R4G4B4", "A4B4G4R4", "R4G4B4A4", "A1B5G5R5", "R5G5B5A1", "R3G3B2", "R3G2B3",
	"A8", "A8R3G3B2", "A8R3G2B3", "DXT1", "DXT3", "DXT5",
	"RGB_PVRTC_GL_2BPP", "RGBA_PVRTC_GL_2BPP", "RGB_PVRTC_GL_4BPP", "RGBA_PVRTC_GL_4BPP",
	"ETC1_RGB_4BPP", "R16F", "G16R16F", "A16B16G16R16F", "R32F", "G32R32F", "A32B32G32R32F",
	"D32", "D24", "D16", "D24S8",
};

// The float formats in enum order from R16F: the format, bits per component, then the slot of red,
// green, blue and alpha within the pixel, or -1 when a channel is absent. writeFloat and
// decodeFloat index this table by type minus R16F.
const int HDR_INFO[6][6] =
{
	{ SurfaceFormat::SURFACE_R16F, 16, 0, -1, -1, -1 },
	{ SurfaceFormat::SURFACE_G16R16F, 16, 0, 1, -1, -1 },
	{ SurfaceFormat::SURFACE_A16B16G16R16F, 16, 0, 1, 2, 3 },
	{ SurfaceFormat::SURFACE_R32F, 32, 0, -1, -1, -1 },
	{ SurfaceFormat::SURFACE_G32R32F, 32, 0, 1, -1, -1 },
	{ SurfaceFormat::SURFACE_A32B32G32R32F, 32, 0, 1, 2, 3 },
};

// ETC1 intensity modifiers: a sub-block's 3-bit codeword picks the row, and the pixel's 2-bit
// index picks the column.
const int kModifierTable[8][4] =
{
	{ 2, 8, -2, -8 },
	{ 5, 17, -5, -17 },
	{ 9, 29, -9, -29 },
	{ 13, 42, -13, -42 },
	{ 18, 60, -18, -60 },
	{ 24, 80, -24, -80 },
	{ 33, 106, -33, -106 },
	{ 47, 183, -47, -183 },
};

// Turns the 3-bit differential field into a signed offset from -4 to 3.
const int kLookup[8] = { 0, 1, 2, 3, -4, -3, -2, -1 };


namespace
{


bool isValidType( int type )
{
	return type >= 0 && type < SurfaceFormat::SURFACE_LAST;
}

// Relies on the enum placing the DXT, PVRTC and ETC1 formats consecutively.
bool isCompressed( int type )
{
	return type >= SurfaceFormat::SURFACE_DXT1 && type <= SurfaceFormat::SURFACE_ETC1_RGB_4BPP;
}

bool isPalette( int type )
{
	return type == SurfaceFormat::SURFACE_P4 || type == SurfaceFormat::SURFACE_P8;
}

// Relies on the six float formats being consecutive from R16F, in the same order as HDR_INFO.
bool isFloat( int type )
{
	return type >= SurfaceFormat::SURFACE_R16F && type <= SurfaceFormat::SURFACE_A32B32G32R32F;
}

// Position of the lowest set bit, so 0x7E0 gives 5; an empty mask gives 0.
int lowestBit( uint32_t mask )
{
	int n = 0;
	while ( mask && !(mask & 1) )
	{
		mask >>= 1;
		++n;
	}
	return n;
}

int bitCount( uint32_t mask )
{
	int n = 0;
	for ( ; mask ; mask >>= 1 )
		n += int(mask & 1);
	return n;
}

uint32_t readLE( const unsigned char* p, int bytes )
{
	uint32_t v = 0;
	for ( int i = 0 ; i < bytes ; ++i )
		v |= uint32_t(p[i]) << (8*i);
	return v;
}

void writeLE( unsigned char* p, int bytes, uint32_t v )
{
	for ( int i = 0 ; i < bytes ; ++i )
		p[i] = (unsigned char)( v >> (8*i) );
}

unsigned clamp255( int v )
{
	return v < 0 ? 0u : (v > 255 ? 255u : unsigned(v));
}

/** One pixel between reading and writing: 8-bit channels and, for the float path, the float channels (r, g, b, a). */
struct Color
{
	// Channels widened to 8 bits, in the order red, green, blue, alpha.
	unsigned	c8[4];
	// Whether the source format has the channel; pack saturates the channels it lacks.
	bool		present[4];
	float		f[4];
	bool		fromFloat;
};

/** The channel layout of one format, computed once per conversion. */
class Layout
{
public:
	// An invalid type gets zero bits and zero masks.
	explicit Layout( int type ) :
		m_type( type ),
		m_bits( isValidType(type) ? int(FORMATDESC[type][1]) : 0 ),
		m_float( isFloat(type) ),
		m_otherBits( 0 )
	{
		uint32_t all = 0;
		for ( int c = 0 ; c < 4 ; ++c )
		{
			m_mask[c] = isValidType(type) ? FORMATDESC[type][2+c] : 0;
			m_shift[c] = lowestBit( m_mask[c] );
			m_count[c] = bitCount( m_mask[c] );
			all |= m_mask[c];
		}
		// Bits inside the pixel that no channel uses, which pack sets to ones: for X8R8G8B8 this
		// is 0xFF000000.
		if ( m_bits >= 8 && m_bits <= 32 )
			m_otherBits = (m_bits == 32 ? 0xFFFFFFFFu : (1u << m_bits) - 1u) & ~all;
	}

	int		bits() const			{return m_bits;}
	bool	isFloatFormat() const	{return m_float;}

	/** Reads the pixel at p (bit offset 0 or 4 within the byte for 4-bit formats). */
	void decode( const unsigned char* p, Color* out ) const
	{
		if ( m_float )
		{
			decodeFloat( p, out );
			return;
		}
		const uint32_t v = (m_bits % 8 == 0 && m_bits <= 32) ? readLE( p, m_bits/8 ) : 0;
		for ( int c = 0 ; c < 4 ; ++c )
		{
			out->present[c] = m_mask[c] != 0;
			// Puts the channel's bits at the top of the byte without replicating them: a 5-bit red
			// of 31 becomes 248, giving f of about 0.97.
			out->c8[c] = m_mask[c] ? ((v & m_mask[c]) >> m_shift[c]) << (8 - m_count[c]) : 0;
			out->f[c] = float(out->c8[c]) * (1.f/255.f);
		}
		out->fromFloat = false;
	}

	/** The packed value of a colour; channels the source lacks come out saturated. */
	uint32_t pack( const Color& c ) const
	{
		// Starts from the unused bits, then narrows each 8-bit channel back: a red of 248 into
		// R5G6B5 becomes 248 >> 3 = 31, shifted to bit 11.
		uint32_t v = m_otherBits;
		for ( int i = 0 ; i < 4 ; ++i )
		{
			if ( !m_mask[i] )
				continue;
			// An absent source channel fills the whole destination mask, so L8 converted into A8L8
			// comes out opaque.
			if ( c.present[i] )
				v |= (c.c8[i] >> (8 - m_count[i])) << m_shift[i];
			else
				v |= m_mask[i];
		}
		return v;
	}

	void writeFloat( unsigned char* p, const Color& c ) const
	{
		// Writes each present channel into its slot as a half or as a 32-bit float: in
		// A16B16G16R16F, red goes to bytes 0 and 1 and alpha to bytes 6 and 7.
		const int* info = HDR_INFO[m_type - SurfaceFormat::SURFACE_R16F];
		for ( int i = 0 ; i < 4 ; ++i )
		{
			const int comp = info[2+i];
			if ( comp < 0 )
				continue;
			if ( info[1] == 16 )
				writeLE( p + 2*comp, 2, floatToHalf(c.f[i]) );
			else
				std::memcpy( p + 4*comp, &c.f[i], 4 );
		}
	}

	uint32_t	mask( int c ) const		{return m_mask[c];}
	int			shift( int c ) const	{return m_shift[c];}
	int			count( int c ) const	{return m_count[c];}
	uint32_t	otherBits() const		{return m_otherBits;}

private:
	int			m_type;
	int			m_bits;
	bool		m_float;
	uint32_t	m_mask[4];
	int			m_shift[4];
	int			m_count[4];
	uint32_t	m_otherBits;

	void decodeFloat( const unsigned char* p, Color* out ) const
	{
		const int* info = HDR_INFO[m_type - SurfaceFormat::SURFACE_R16F];
		for ( int i = 0 ; i < 4 ; ++i )
		{
			const int comp = info[2+i];
			// Absent channels read as 0, except alpha, which reads as 1 so the pixel is opaque.
			float v = (i == 3 ? 1.f : 0.f);
			if ( comp >= 0 )
			{
				if ( info[1] == 16 )
					v = halfToFloat( uint16_t(readLE(p + 2*comp, 2)) );
				else
					std::memcpy( &v, p + 4*comp, 4 );
			}
			out->f[i] = v;
			out->present[i] = true;
			// only a packed or palette destination reads these
			const float scaled = v * 255.f + .5f;
			// Rounds and clamps to the range 0 to 255: 0.5 gives 128, values of 1 or more give
			// 255, and negative values give 0.
			out->c8[i] = scaled >= 255.f ? 255u : (scaled > 0.f ? unsigned(scaled) : 0u);
		}
		out->fromFloat = true;
	}
};

/**
 * Conversion between two packed formats of whole bytes. Each channel's
 * trip through 8 bits folds into one shift right, one mask and one shift
 * left; channels the source lacks and bits outside the destination's masks
 * are in the constant fill.
 */
struct PackPlan
{
	uint32_t	right[4];
	uint32_t	mask[4];
	uint32_t	left[4];
	uint32_t	fill;

	PackPlan( const Layout& s, const Layout& d ) :
		fill( d.otherBits() )
	{
		for ( int c = 0 ; c < 4 ; ++c )
		{
			right[c] = 0;
			mask[c] = 0;
			left[c] = 0;
			if ( !d.mask(c) )
				continue;
			// A destination channel that the source lacks goes into fill at full strength, as in
			// pack.
			if ( !s.mask(c) )
			{
				fill |= d.mask(c);
				continue;
			}
			// widening to 8 bits shifts left by up, narrowing to the destination right by down
			const int up = 8 - s.count(c);
			const int down = 8 - d.count(c);
			// Only the larger of the two shifts remains. R5G6B5 red into A8R8G8B8 gives right 11,
			// mask 31 and left 19. A8R8G8B8 red into R5G6B5 drops 3 bits and gives right 19, mask
			// 31 and left 11.
			const int drop = down > up ? down - up : 0;
			right[c] = s.shift(c) + drop;
			mask[c] = (s.mask(c) >> s.shift(c)) >> drop;
			left[c] = d.shift(c) + (up > down ? up - down : 0);
		}
	}
};

// Two-byte and four-byte pixels are read in host byte order, which matches the little-endian
// layout only on little-endian hosts; for this reason the table paths check hostIsLittleEndian.
template <int SB> uint32_t readPixel( const unsigned char* p )
{
	if ( SB == 4 )
	{
		uint32_t v;
		std::memcpy( &v, p, 4 );
		return v;
	}
	if ( SB == 2 )
	{
		uint16_t v;
		std::memcpy( &v, p, 2 );
		return v;
	}
	return readLE( p, SB );
}

template <int DB> void writePixel( unsigned char* p, uint32_t v )
{
	if ( DB == 4 )
	{
		std::memcpy( p, &v, 4 );
	}
	else if ( DB == 2 )
	{
		const uint16_t h = uint16_t( v );
		std::memcpy( p, &h, 2 );
	}
	else
	{
		writeLE( p, DB, v );
	}
}

// Leaves out fill, so an input of 0 converts to 0; PackTable depends on this.
uint32_t convertWithPlan( const PackPlan& plan, uint32_t v )
{
	uint32_t out = 0;
	for ( int c = 0 ; c < 4 ; ++c )
		out |= ((v >> plan.right[c]) & plan.mask[c]) << plan.left[c];
	return out;
}

/**
 * The plan as one table per source byte. Every destination bit copies a
 * single source bit, so the conversion of a pixel is the OR of what each of
 * its bytes converts to alone; this avoids shifts by variable counts, which
 * are slow on common processors.
 */
struct PackTable
{
	uint32_t	byteBits[4][256];
	uint32_t	fill;

	PackTable( const PackPlan& plan, int srcBytes ) :
		fill( plan.fill )
	{
		// single[b] is what source bit b of byte k converts to on its own; bytes beyond the source
		// pixel's width map to 0.
		for ( int k = 0 ; k < 4 ; ++k )
		{
			uint32_t single[8];
			for ( int b = 0 ; b < 8 ; ++b )
				single[b] = k < srcBytes ? convertWithPlan( plan, 1u << (8*k + b) ) : 0;
			byteBits[k][0] = 0;
			for ( int x = 1 ; x < 256 ; ++x )
			{
				int low = 0;
				while ( !(x & (1 << low)) )
					++low;
				// Each entry is built from a smaller one: for x = 6 the entry is the entry for 4
				// ORed with single[1], the conversion of bit 1.
				byteBits[k][x] = byteBits[k][x & (x - 1)] | single[low];
			}
		}
	}
};

// For each pixel, one lookup per source byte is ORed with fill; SB and DB are compile-time
// constants, so the size tests fold away.
template <int SB, int DB> void convertPacked( unsigned char* dst, const unsigned char* src, int count, const PackTable& table )
{
	const uint32_t (&t)[4][256] = table.byteBits;
	const uint32_t fill = table.fill;
	for ( int i = 0 ; i < count ; ++i )
	{
		const uint32_t v = readPixel<SB>( src + SB*i );
		uint32_t out = fill | t[0][v & 0xFF];
		if ( SB > 1 )
			out |= t[1][(v >> 8) & 0xFF];
		if ( SB > 2 )
			out |= t[2][(v >> 16) & 0xFF];
		if ( SB > 3 )
			out |= t[3][v >> 24];
		writePixel<DB>( dst + DB*i, out );
	}
}

template <int SB> void convertPackedTo( int dstBytes, unsigned char* dst, const unsigned char* src, int count, const PackTable& table )
{
	switch ( dstBytes )
	{
	case 1:	convertPacked<SB,1>( dst, src, count, table ); break;
	case 2:	convertPacked<SB,2>( dst, src, count, table ); break;
	case 3:	convertPacked<SB,3>( dst, src, count, table ); break;
	case 4:	convertPacked<SB,4>( dst, src, count, table ); break;
	}
}

/** Rows shorter than this convert without building a table. */
const int MIN_TABLE_PIXELS = 64;

/** Converts rows between two packed formats of whole bytes with one table built for all of them. */
void convertPackedRows( unsigned char* dst, int dstPitch, const Layout& dstLayout,
	const unsigned char* src, int srcPitch, const Layout& srcLayout, int width, int height )
{
	// Builds one table of about 4 KiB and uses it for every row; a single row passes a pitch of 0
	// and a height of 1.
	const int srcBytes = srcLayout.bits() / 8;
	const int dstBytes = dstLayout.bits() / 8;
	const PackTable table( PackPlan(srcLayout, dstLayout), srcBytes );
	for ( int y = 0 ; y < height ; ++y )
	{
		unsigned char* d = dst + std::ptrdiff_t(y) * dstPitch;
		const unsigned char* s = src + std::ptrdiff_t(y) * srcPitch;
		switch ( srcBytes )
		{
		case 1:	convertPackedTo<1>( dstBytes, d, s, width, table ); break;
		case 2:	convertPackedTo<2>( dstBytes, d, s, width, table ); break;
		case 3:	convertPackedTo<3>( dstBytes, d, s, width, table ); break;
		case 4:	convertPackedTo<4>( dstBytes, d, s, width, table ); break;
		}
	}
}

// Packed formats of 1 to 4 whole bytes, the only ones that readLE and the plans handle.
bool isWholeBytePacked( const Layout& l )
{
	return !l.isFloatFormat() && l.bits() >= 8 && l.bits() <= 32 && l.bits() % 8 == 0;
}

bool hostIsLittleEndian()
{
	// Reads the first byte in memory of the integer 1.
	const uint32_t one = 1;
	unsigned char b;
	std::memcpy( &b, &one, 1 );
	return b == 1;
}

/** Index of the palette entry nearest to the colour; the first of equal entries wins. */
int nearestEntry( const Color& c, const unsigned char* pal, const Layout& palLayout, int entries )
{
	const int entryBytes = palLayout.bits() / 8;
	int best = 0;
	// Starts above any real distance: four channels differing by at most 255 give 4 x 65025 =
	// 260100.
	int bestDist = 1 << 30;
	for ( int i = 0 ; i < entries ; ++i )
	{
		Color e;
		palLayout.decode( pal + i*entryBytes, &e );
		int dist = 0;
		for ( int k = 0 ; k < 4 ; ++k )
		{
			const int d = int(c.c8[k]) - int(e.c8[k]);
			dist += d*d;
		}
		// The strict less-than keeps the earlier of equal entries, and an exact match ends the
		// search.
		if ( dist < bestDist )
		{
			bestDist = dist;
			best = i;
			if ( dist == 0 )
				break;
		}
	}
	return best;
}


} // namespace


int SurfaceFormat::bitsPerPixel() const
{
	// Bits per pixel from FORMATDESC; out-of-range types and DXT formats give 0.
	return isValidType(m_type) ? int(FORMATDESC[m_type][1]) : 0;
}

bool SurfaceFormat::hasAlpha() const
{
	// DXT formats and the alpha-capable PVRTC formats count as having alpha; any other format has
	// alpha only if its alpha mask is nonzero.
	switch ( m_type )
	{
	case SURFACE_DXT1:
	case SURFACE_DXT3:
	case SURFACE_DXT5:
	case SURFACE_RGBA_PVRTC_GL_2BPP:
	case SURFACE_RGBA_PVRTC_GL_4BPP:
		return true;
	default:
		return isValidType(m_type) && FORMATDESC[m_type][5] != 0;
	}
}

const char* SurfaceFormat::toString() const
{
	// Out-of-range types print as UNKNOWN.
	return FORMAT_NAMES[isValidType(m_type) ? m_type : SURFACE_UNKNOWN];
}

int SurfaceFormat::getMemoryUsage( int width, int height ) const
{
	// sizes come from file headers: counted in 64 bits, so no product wraps into a small block
	const long long w = width;
	const long long h = height;
	auto atLeast = []( long long v, long long m ) {return v > m ? v : m;};
	long long bytes = 0;
	// Block formats round up to whole 4x4 blocks, so a 5x5 DXT1 surface is 2 x 2 blocks of 8
	// bytes, 32 bytes. PVRTC has a minimum size, so a 4x4 surface at 2 bits per pixel counts as 16
	// x 8 and takes 32 bytes.
	switch ( m_type )
	{
	case SURFACE_DXT1:
		bytes = ((w + 3) / 4) * ((h + 3) / 4) * 8; break;
	case SURFACE_DXT3:
	case SURFACE_DXT5:
		bytes = ((w + 3) / 4) * ((h + 3) / 4) * 16; break;
	case SURFACE_RGB_PVRTC_GL_2BPP:
	case SURFACE_RGBA_PVRTC_GL_2BPP:
		bytes = atLeast(w, 16) * atLeast(h, 8) * 2 / 8; break;
	case SURFACE_RGB_PVRTC_GL_4BPP:
	case SURFACE_RGBA_PVRTC_GL_4BPP:
		bytes = atLeast(w, 8) * atLeast(h, 8) * 4 / 8; break;
	case SURFACE_ETC1_RGB_4BPP:
		// a partial block at the right or bottom edge is still a whole block
		bytes = ((w + 3) / 4) * ((h + 3) / 4) * 8; break;
	default:
		// Other formats take width x height x bits / 8 bytes, so a 10 x 3 R5G6B5 surface takes 60
		// bytes.
		bytes = w * h * bitsPerPixel() / 8; break;
	}
	// Negative sizes and sizes above INT_MAX both throw instead of returning a value.
	if ( width < 0 || height < 0 || bytes > INT_MAX )
	{
		lang::throwError( GraphicsException( lang::Format("A {0} x {1} surface in {2} is larger than supported",
			width, height, toString()) ) );
	}
	return (int)bytes;
}

// Converts count pixels from srcFmt into this format, using a palette when a format is P4 or P8
// and its palette pointer is given. It tries, in order: a plain copy for equal formats, no
// conversion for compressed formats, the packed paths, then a per-pixel path for palettes, floats
// and 4-bit destinations.
void SurfaceFormat::copyPixels( void* dstv, const SurfaceFormat& dstPalFmt, const void* dstPal,
	const SurfaceFormat& srcFmt, const void* srcv, const SurfaceFormat& srcPalFmt, const void* srcPal,
	int count ) const
{
	if ( count <= 0 )
		return;
	unsigned char* dst = static_cast<unsigned char*>( dstv );
	const unsigned char* src = static_cast<const unsigned char*>( srcv );

	// Equal formats copy count x bits / 8 bytes, so 100 R5G6B5 pixels are 200 bytes.
	if ( m_type == srcFmt.m_type )
	{
		std::memcpy( dst, src, size_t(count) * size_t(bitsPerPixel()) / 8 );
		return;
	}
	// Single-row conversion to or from a compressed format writes nothing.
	if ( isCompressed(m_type) || isCompressed(srcFmt.m_type) )
		return;

	// A palette format is read or written through its palette's format only when the palette
	// pointer is non-null.
	const bool srcIndexed = isPalette(srcFmt.m_type) && srcPal;
	const bool dstIndexed = isPalette(m_type) && dstPal;
	const Layout srcLayout( srcIndexed ? srcPalFmt.m_type : srcFmt.m_type );
	const Layout dstLayout( dstIndexed ? dstPalFmt.m_type : m_type );

	// With both sides whole-byte packed and no palette, the table is used for 64 or more pixels on
	// a little-endian host; otherwise the plan runs one pixel at a time with little-endian reads
	// and writes.
	if ( !srcIndexed && !dstIndexed && isWholeBytePacked(srcLayout) && isWholeBytePacked(dstLayout) )
	{
		// a table pays off only over a longer row
		if ( count >= MIN_TABLE_PIXELS && hostIsLittleEndian() )
		{
			convertPackedRows( dst, 0, dstLayout, src, 0, srcLayout, count, 1 );
			return;
		}
		const PackPlan plan( srcLayout, dstLayout );
		const int srcBytes = srcLayout.bits() / 8;
		const int dstBytes = dstLayout.bits() / 8;
		for ( int i = 0 ; i < count ; ++i )
			writeLE( dst + dstBytes*i, dstBytes, plan.fill | convertWithPlan(plan, readLE(src + srcBytes*i, srcBytes)) );
		return;
	}

	const int srcBits = srcFmt.bitsPerPixel();
	const int dstBits = bitsPerPixel();
	const unsigned char* srcPalBytes = static_cast<const unsigned char*>( srcPal );
	const unsigned char* dstPalBytes = static_cast<const unsigned char*>( dstPal );
	const int srcEntryBytes = srcLayout.bits() / 8;
	// Number of entries searched in the destination palette: 16 for P4, 256 otherwise.
	const int dstEntries = (m_type == SURFACE_P4 ? 16 : 256);

	// Positions are kept in bits so that 4-bit formats advance half a byte per pixel.
	size_t srcBit = 0;
	size_t dstBit = 0;
	for ( int i = 0 ; i < count ; ++i, srcBit += srcBits, dstBit += dstBits )
	{
		const unsigned char* s = src + srcBit/8;
		unsigned char* d = dst + dstBit/8;

		Color c;
		if ( srcIndexed )
		{
			int index = *s;
			// An even P4 source pixel is the high nibble and an odd one is the low nibble.
			if ( srcFmt.m_type == SURFACE_P4 )
				index = (srcBit % 8 == 0 ? index >> 4 : index & 0xF);
			srcLayout.decode( srcPalBytes + index*srcEntryBytes, &c );
		}
		else
		{
			srcLayout.decode( s, &c );
		}

		// Float destinations take the float channels, which decode fills for every source.
		if ( dstLayout.isFloatFormat() )
		{
			dstLayout.writeFloat( d, c );
			continue;
		}

		// Palette destinations store the index of the nearest entry; other destinations store the
		// packed colour.
		const uint32_t value = dstIndexed ? uint32_t(nearestEntry(c, dstPalBytes, dstLayout, dstEntries)) : dstLayout.pack(c);
		// A 4-bit destination replaces one nibble and keeps the other: even pixels write the low
		// nibble and odd pixels the high nibble.
		if ( dstBits == 4 )
		{
			if ( dstBit % 8 == 0 )
				*d = (unsigned char)( (*d & 0xF0) | (value & 0xF) );
			else
				*d = (unsigned char)( (*d & 0x0F) | ((value & 0xF) << 4) );
		}
		else if ( dstBits % 8 == 0 && dstBits <= 32 )
		{
			writeLE( d, dstBits/8, value );
		}
	}
}

void SurfaceFormat::copyPixels( void* dstv, int dstPitch, const SurfaceFormat& dstPalFmt, const void* dstPal,
	const SurfaceFormat& srcFmt, const void* srcv, int srcPitch, const SurfaceFormat& srcPalFmt, const void* srcPal,
	int width, int height ) const
{
	if ( width <= 0 || height <= 0 )
		return;
	unsigned char* dst = static_cast<unsigned char*>( dstv );
	const unsigned char* src = static_cast<const unsigned char*>( srcv );

	// DXT and ETC1 sources are decoded; PVRTC sources are not converted, and the destination is
	// left as it was.
	switch ( srcFmt.m_type )
	{
	case SURFACE_DXT1:
	case SURFACE_DXT3:
	case SURFACE_DXT5:
	case SURFACE_ETC1_RGB_4BPP:
		copyBlockPixels( dst, dstPitch, dstPalFmt, dstPal, srcFmt, src, srcPitch, width, height );
		return;
	case SURFACE_RGB_PVRTC_GL_2BPP:
	case SURFACE_RGBA_PVRTC_GL_2BPP:
	case SURFACE_RGB_PVRTC_GL_4BPP:
	case SURFACE_RGBA_PVRTC_GL_4BPP:
		return;
	default:
		break;
	}

	// packed to packed: one table for the whole rectangle rather than one per row
	const Layout srcLayout( srcFmt.m_type );
	const Layout dstLayout( m_type );
	// Uses the same conditions as the single-row table path, but the whole rectangle shares one
	// table and there is no minimum pixel count.
	if ( m_type != srcFmt.m_type && !isPalette(m_type) && !isPalette(srcFmt.m_type) && !isCompressed(m_type) &&
		isWholeBytePacked(srcLayout) && isWholeBytePacked(dstLayout) && hostIsLittleEndian() )
	{
		convertPackedRows( dst, dstPitch, dstLayout, src, srcPitch, srcLayout, width, height );
		return;
	}
	// Everything else goes row by row through the single-row conversion, with each row starting
	// one pitch after the previous one.
	for ( int y = 0 ; y < height ; ++y )
		copyPixels( dst + std::ptrdiff_t(y)*dstPitch, dstPalFmt, dstPal, srcFmt, src + std::ptrdiff_t(y)*srcPitch, srcPalFmt, srcPal, width );
}

// Expands the two RGB565 endpoints of a DXT colour block to 8 bits and fills a four-entry A8R8G8B8
// palette.
void getBlockColorsA8R8G8B8( const DXTColBlock* block, unsigned int* colors )
{
	const unsigned c[2] = { block->color0(), block->color1() };
	unsigned rgb[4][3];
	for ( int i = 0 ; i < 2 ; ++i )
	{
		// Scales each field to the range 0 to 255: a 5-bit 31 becomes 31 x 255 / 31 = 255, and a
		// 6-bit 32 becomes 129.
		rgb[i][0] = ((c[i] >> 11) & 31) * 255 / 31;
		rgb[i][1] = ((c[i] >> 5) & 63) * 255 / 63;
		rgb[i][2] = (c[i] & 31) * 255 / 31;
	}
	// color0 above color1 selects four opaque colours; otherwise the block has three colours and a
	// transparent black.
	const bool fourColors = c[0] > c[1];
	for ( int k = 0 ; k < 3 ; ++k )
	{
		if ( fourColors )
		{
			// Thirds with rounding: endpoints of 255 and 0 give 170 and 85.
			rgb[2][k] = (2*rgb[0][k] + rgb[1][k] + 1) / 3;
			rgb[3][k] = (rgb[0][k] + 2*rgb[1][k] + 1) / 3;
		}
		else
		{
			rgb[2][k] = (rgb[0][k] + rgb[1][k]) / 2;
			rgb[3][k] = 0;
		}
	}
	for ( int i = 0 ; i < 4 ; ++i )
	{
		// Entry 3 is transparent only in three-colour mode.
		const unsigned alpha = (i == 3 && !fourColors) ? 0u : 0xFF000000u;
		colors[i] = alpha | (rgb[i][0] << 16) | (rgb[i][1] << 8) | rgb[i][2];
	}
}


namespace
{


// Colour of pixel (x, y) within its 4x4 block: row y holds two bits per pixel, and x selects which
// pair.
unsigned dxtColor( const unsigned char* colorBlock, int x, int y )
{
	const DXTColBlock* block = reinterpret_cast<const DXTColBlock*>( colorBlock );
	unsigned colors[4];
	getBlockColorsA8R8G8B8( block, colors );
	return colors[(block->row[y & 3] >> ((x & 3) * 2)) & 3];
}

unsigned dxt3Pixel( const unsigned char* block, int x, int y )
{
	// A DXT3 block has eight bytes of explicit alpha, 4 bits per pixel and two bytes per row,
	// followed by a DXT colour block; multiplying by 17 maps 15 to 255.
	const unsigned alphaRow = block[2*(y & 3)] | (block[2*(y & 3) + 1] << 8);
	const unsigned alpha = ((alphaRow >> ((x & 3) * 4)) & 0xF) * 17;
	return (dxtColor(block + 8, x, y) & 0xFFFFFFu) | (alpha << 24);
}

unsigned dxt5Pixel( const unsigned char* block, int x, int y )
{
	unsigned a[8];
	a[0] = block[0];
	a[1] = block[1];
	// DXT5 alpha has two endpoints, followed by six interpolated values when the first endpoint is
	// larger, or else by four values plus 0 and 255. Endpoints of 255 and 0 give a[2] = (6 x 255 +
	// 3) / 7 = 219.
	if ( a[0] > a[1] )
	{
		for ( int i = 1 ; i <= 6 ; ++i )
			a[1+i] = ((7 - i)*a[0] + i*a[1] + 3) / 7;
	}
	else
	{
		for ( int i = 1 ; i <= 4 ; ++i )
			a[1+i] = ((5 - i)*a[0] + i*a[1] + 2) / 5;
		a[6] = 0;
		a[7] = 255;
	}
	// The six index bytes form a 48-bit little-endian field with three bits per pixel, where the
	// pixel number is 4 x row + column.
	uint64_t bits = 0;
	for ( int i = 0 ; i < 6 ; ++i )
		bits |= uint64_t(block[2+i]) << (8*i);
	const int index = int( (bits >> (3 * (4*(y & 3) + (x & 3)))) & 7 );
	return (dxtColor(block + 8, x, y) & 0xFFFFFFu) | (a[index] << 24);
}

unsigned expand4( int v )
{
	// Maps the range 0 to 15 onto 0 to 255: 15 x 17 = 255.
	return unsigned(v) * 17;
}

unsigned expand5( int v )
{
	v &= 31;
	// Copies the top bits into the low ones: 31 gives 255 and 16 gives 132.
	return unsigned( (v << 3) | (v >> 2) );
}

unsigned etc1Pixel( const unsigned char* b, int x, int y )
{
	// b[3] holds the mode bits: diff chooses differential or individual base colours, and flip
	// splits the block into top and bottom instead of left and right.
	const bool diff = (b[3] & 2) != 0;
	const bool flip = (b[3] & 1) != 0;
	// sub is 1 for the second sub-block, which is the lower half when flipped and the right half
	// otherwise.
	const int sub = flip ? (y >= 2) : (x >= 2);

	int base[3];
	for ( int k = 0 ; k < 3 ; ++k )
	{
		if ( diff )
		{
			const int v = b[k] >> 3;
			// In differential mode a channel has a 5-bit base, and the second sub-block adds a
			// signed 3-bit offset through kLookup. In individual mode each channel byte holds two
			// 4-bit colours, high nibble first.
			base[k] = int( expand5(sub ? v + kLookup[b[k] & 7] : v) );
		}
		else
		{
			base[k] = int( expand4(sub ? (b[k] & 0xF) : (b[k] >> 4)) );
		}
	}

	// Each sub-block has a 3-bit codeword that chooses the row of kModifierTable.
	const int codeword = sub ? ((b[3] >> 2) & 7) : (b[3] >> 5);
	// Pixel bits are numbered down the columns, so pixel (1, 2) uses bit 6 of both 16-bit index
	// planes.
	const int bit = x*4 + y;
	const unsigned msbs = (b[4] << 8) | b[5];
	const unsigned lsbs = (b[6] << 8) | b[7];
	const int index = int( ((msbs >> bit) & 1) << 1 | ((lsbs >> bit) & 1) );
	const int modifier = kModifierTable[codeword][index];

	// Adds the modifier to every channel and clamps, so a base of 100 with a modifier of -8 gives
	// 92; alpha is always opaque.
	return 0xFF000000u | (clamp255(base[0] + modifier) << 16) | (clamp255(base[1] + modifier) << 8) | clamp255(base[2] + modifier);
}


} // namespace


// Width and height are in pixels, and each pixel is decoded from the block that holds it.
void SurfaceFormat::copyBlockPixels( unsigned char* dst, int dstPitch, const SurfaceFormat& dstPalFmt, const void* dstPal,
	const SurfaceFormat& srcFmt, const unsigned char* src, int srcPitch, int width, int height ) const
{
	// decoded pixels collect as A8R8G8B8 in one row, which then goes through the row conversion
	lang::Array<unsigned char> row;
	// Four bytes per pixel for the A8R8G8B8 row.
	row.resize( width * 4 );
	const SurfaceFormat argb( SURFACE_A8R8G8B8 );
	const SurfaceFormat none;
	// a partial block at the right or bottom edge is still a whole block in the data
	const int etcBlocksPerRow = (width + 3) / 4;

	for ( int y = 0 ; y < height ; ++y )
	{
		for ( int x = 0 ; x < width ; ++x )
		{
			unsigned pixel = 0;
			switch ( srcFmt.m_type )
			{
			case SURFACE_DXT1:
				// DXT data is addressed by block rows that are srcPitch bytes apart, with 8 bytes
				// per DXT1 block and 16 bytes per DXT3 or DXT5 block.
				pixel = dxtColor( src + std::ptrdiff_t(y/4)*srcPitch + (x/4)*8, x, y );
				break;
			case SURFACE_DXT3:
				pixel = dxt3Pixel( src + std::ptrdiff_t(y/4)*srcPitch + (x/4)*16, x, y );
				break;
			case SURFACE_DXT5:
				pixel = dxt5Pixel( src + std::ptrdiff_t(y/4)*srcPitch + (x/4)*16, x, y );
				break;
			default:
				// Only ETC1 reaches the default case. Its blocks are packed with no pitch,
				// etcBlocksPerRow to a row, so a surface 10 pixels wide has 3 blocks per row.
				pixel = etc1Pixel( src + (std::ptrdiff_t(y/4)*etcBlocksPerRow + x/4) * 8, x & 3, y & 3 );
				break;
			}
			// Written little-endian so that decode reads it back as A8R8G8B8.
			writeLE( &row[x*4], 4, pixel );
		}
		// The row has no palette, so only this format's palette is involved.
		copyPixels( dst + std::ptrdiff_t(y)*dstPitch, dstPalFmt, dstPal, argb, &row[0], none, nullptr, width );
	}
}


} // gr
