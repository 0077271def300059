/*
 * Packs one 4-bit form code per kind of vertex data, two codes to a byte, and reads, writes and
 * converts single items through float4. Sizes, component counts and conversions all come from
 * FORMAT_INFO, looked up only behind isKnown, so DF_NONE and codes outside the table count as zero
 * bytes and zero components.
 */
#include <gr/VertexFormat.h>
#include <gr/HalfFloat.h>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>


namespace gr
{


namespace
{


/** Per form: components, bytes per component (0 for the packed word), half floats. */
struct FormatInfo
{
	int		dim;
	int		componentBytes;
	bool	isFloat;
	bool	isHalf;
};

// Rows follow the DataFormat codes in order, so a code indexes its row directly; a new code needs
// a row at the same place.
const FormatInfo FORMAT_INFO[VertexFormat::DF_SIZE] =
{
	{ 0, 0, false, false },	// DF_NONE
	{ 1, 4, true, false },
	{ 1, 2, false, false },
	{ 1, 1, false, false },
	{ 2, 4, true, false },
	{ 2, 2, false, false },
	{ 2, 1, false, false },
	{ 3, 4, true, false },
	{ 3, 2, false, false },
	{ 3, 1, false, false },
	{ 4, 4, true, false },
	{ 4, 2, false, false },
	{ 4, 1, false, false },
	{ 4, 0, false, false },	// DF_V4_5
	{ 2, 2, true, true },
	{ 3, 2, true, true },
	{ 4, 2, true, true },
};

bool isKnown( int df )
{
	return df > VertexFormat::DF_NONE && df < VertexFormat::DF_SIZE;
}

int roundUp( int n, int alignment )
{
	// (6, 4) gives 8; an alignment of 0 or 1 leaves n unchanged.
	return alignment > 1 ? (n + alignment - 1) / alignment * alignment : n;
}

/** Truncates toward zero into an unsigned 32-bit value, wrapping like the integer conversion does. */
uint32_t truncToUnsigned( float f )
{
	// NaN is the only value unequal to itself; it becomes 0.
	if ( !(f == f) )
		return 0;
	const double t = std::trunc( double(f) );
	// Values outside both the int32 and uint32 ranges become 0; negatives go through int32_t, so
	// -1.5 truncates to -1 and wraps to 0xFFFFFFFF.
	if ( t >= 4294967296.0 || t <= -2147483649.0 )
		return 0;
	return t < 0 ? uint32_t( int32_t(t) ) : uint32_t( t );
}


} // namespace


VertexFormat::VertexFormat() :
	m_vertexAlign( 1 ),
	m_alignEach( 1 )
{
	std::memset( m_formats, 0, sizeof(m_formats) );
}

void VertexFormat::setDataFormat( DataType dt, DataFormat df )
{
	// Even kinds use the low nibble of byte dt/2 and odd kinds the high one, so DT_NORMAL (4) and
	// DT_DIFFUSE (5) share byte 2.
	unsigned char& b = m_formats[dt/2];
	if ( dt & 1 )
		b = (unsigned char)( (b & 0x0F) | ((df & 0xF) << 4) );
	else
		b = (unsigned char)( (b & 0xF0) | (df & 0xF) );
}

VertexFormat::DataFormat VertexFormat::getDataFormat( DataType dt ) const
{
	const unsigned char b = m_formats[dt/2];
	return DataFormat( (dt & 1) ? (b >> 4) : (b & 0xF) );
}

void VertexFormat::addTextureCoordinate( DataFormat df )
{
	for ( int dt = DT_TEX0 ; dt <= DT_TEX3 ; ++dt )
	{
		if ( getDataFormat(DataType(dt)) == DF_NONE )
		{
			setDataFormat( DataType(dt), df );
			return;
		}
	}
}

int VertexFormat::vertexSize() const
{
	int size = 0;
	for ( int dt = 0 ; dt < DT_SIZE ; ++dt )
		size += getDataSizeAligned( getDataFormat(DataType(dt)), m_alignEach );
	return roundUp( size, m_vertexAlign );
}

bool VertexFormat::operator==( const VertexFormat& other ) const
{
	return std::memcmp( m_formats, other.m_formats, sizeof(m_formats) ) == 0;
}

int VertexFormat::getDataSize( DataFormat df )
{
	if ( !isKnown(df) )
		return 0;
	const FormatInfo& info = FORMAT_INFO[df];
	// A component size of 0 marks the packed DF_V4_5 word of 2 bytes; otherwise DF_V3_16, for
	// example, gives 3 x 2 = 6.
	return info.componentBytes ? info.dim * info.componentBytes : 2;
}

int VertexFormat::getDataSizeAligned( DataFormat df, int alignment )
{
	return roundUp( getDataSize(df), alignment );
}

int VertexFormat::getDataDim( DataFormat df )
{
	return isKnown(df) ? FORMAT_INFO[df].dim : 0;
}

void VertexFormat::getData( DataFormat df, const void* srcv, math::float4* out )
{
	const unsigned char* src = static_cast<const unsigned char*>( srcv );
	float v[4] = { 0.f, 0.f, 0.f, 0.f };
	if ( df == DF_V4_5 )
	{
		uint16_t word;
		// The word 0x8421 decodes to (1, 1, 1, 1).
		std::memcpy( &word, src, 2 );
		v[0] = float( word & 31 );
		v[1] = float( (word >> 5) & 31 );
		v[2] = float( (word >> 10) & 31 );
		v[3] = float( word >> 15 );
	}
	else if ( isKnown(df) )
	{
		const FormatInfo& info = FORMAT_INFO[df];
		for ( int i = 0 ; i < info.dim ; ++i )
		{
			const unsigned char* p = src + i*info.componentBytes;
			// Half floats are tested first because their rows also have isFloat set.
			if ( info.isHalf )
			{
				uint16_t h;
				std::memcpy( &h, p, 2 );
				v[i] = halfToFloat( h );
			}
			else if ( info.isFloat )
			{
				std::memcpy( &v[i], p, 4 );
			}
			else if ( info.componentBytes == 2 )
			{
				int16_t s;
				std::memcpy( &s, p, 2 );
				v[i] = float( s );
			}
			else
			{
				// 8-bit components are signed, so the byte 0xFF reads as -1.
				v[i] = float( int8_t(*p) );
			}
		}
	}
	*out = math::float4( v[0], v[1], v[2], v[3] );
}

void VertexFormat::setData( DataFormat df, void* dstv, const math::float4& value )
{
	unsigned char* dst = static_cast<unsigned char*>( dstv );
	if ( df == DF_V4_5 )
	{
		uint16_t word = uint16_t( (truncToUnsigned(value.x) & 31) | ((truncToUnsigned(value.y) & 31) << 5) |
			((truncToUnsigned(value.z) & 31) << 10) );
		// A w that truncates to nonzero sets bit 15, so 0.5 leaves it clear.
		if ( truncToUnsigned(value.w) != 0 )
			word |= 0x8000;
		std::memcpy( dst, &word, 2 );
		return;
	}
	if ( !isKnown(df) )
		return;
	const FormatInfo& info = FORMAT_INFO[df];
	for ( int i = 0 ; i < info.dim ; ++i )
	{
		unsigned char* p = dst + i*info.componentBytes;
		if ( info.isHalf )
		{
			const uint16_t h = floatToHalf( value[i] );
			std::memcpy( p, &h, 2 );
		}
		else if ( info.isFloat )
		{
			std::memcpy( p, &value[i], 4 );
		}
		else if ( info.componentBytes == 2 )
		{
			// Only the low 16 bits are kept: -1.5 becomes 0xFFFF, which getData reads back as -1.
			const uint16_t s = uint16_t( truncToUnsigned(value[i]) );
			std::memcpy( p, &s, 2 );
		}
		else
		{
			*p = (unsigned char)( truncToUnsigned(value[i]) );
		}
	}
}

void VertexFormat::copyData( void* dstv, int dstPitch, DataFormat dstFormat,
	const void* srcv, int srcPitch, DataFormat srcFormat, int count )
{
	unsigned char* dst = static_cast<unsigned char*>( dstv );
	const unsigned char* src = static_cast<const unsigned char*>( srcv );
	if ( count <= 0 )
		return;
	if ( dstFormat == srcFormat )
	{
		const int size = getDataSize( dstFormat );
		// Items of the same form that are packed with no gaps go in one memcpy; otherwise each
		// item moves with its own stride.
		if ( dstPitch == size && srcPitch == size )
		{
			std::memcpy( dst, src, size_t(count) * size );
			return;
		}
		for ( int i = 0 ; i < count ; ++i )
			std::memcpy( dst + std::ptrdiff_t(i)*dstPitch, src + std::ptrdiff_t(i)*srcPitch, size );
		return;
	}
	// Different forms pass through float4, so components the source lacks are written as 0 and
	// extra ones are dropped.
	for ( int i = 0 ; i < count ; ++i )
	{
		math::float4 v( 0.f, 0.f, 0.f, 0.f );
		getData( srcFormat, src + std::ptrdiff_t(i)*srcPitch, &v );
		setData( dstFormat, dst + std::ptrdiff_t(i)*dstPitch, v );
	}
}


} // gr
