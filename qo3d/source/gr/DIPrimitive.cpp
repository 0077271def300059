/*
 * Keeps a primitive's vertex and index data in one zeroed block that starts with a table of
 * pointers: one per vertex data type, plus one for the 16-bit indices. setFormat frees the old
 * block and calls allocate, which fills the table either as offsets into one record per vertex or
 * as one array per type. Every reader and writer then finds its data through getVertexDataPtr or
 * getIndexDataPtr. Vertex data goes in and out as float4 items converted by
 * VertexFormat::copyData. The triangle sorts measure each triangle's centre against a point, sort
 * a permutation in a SortBuffer and rewrite the index data through it.
 */
#include <gr/DIPrimitive.h>
#include <gr/GraphicsException.h>
#include <gr/SortBuffer.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>


namespace gr
{


namespace
{


/** Entries of the pointer table at the start of the data block: one per data type, then the indices. */
const int POINTER_SLOTS = VertexFormat::DT_SIZE + 1;

/** Bytes before the vertex data: the pointer table, at least 64 bytes. */
const int HEADER_SIZE = int( std::max<size_t>(64, (POINTER_SLOTS * sizeof(void*) + 15) / 16 * 16) );

// Value that both scale-and-bias fields start with; setting the texture one compares against it to
// keep the identity flag.
const math::float4 IDENTITY_SCALE_BIAS( 1.f, 0.f, 0.f, 0.f );

// Applies a bone matrix to a point with w set to 1, so the matrix's translation takes effect, then
// drops the resulting w.
math::float3 skinned( const math::float4x4& bone, const math::float3& p )
{
	return bone.transform( math::float4(p, 1.f) ).xyz();
}


} // namespace


// Starts with no data block and zero counts and ranges, with the texture identity flag true to
// match m_texScaleBias.
DIPrimitive::DIPrimitive() :
	m_interleaved( false ),
	m_posScaleBias( IDENTITY_SCALE_BIAS ),
	m_texScaleBias( IDENTITY_SCALE_BIAS ),
	m_boundMin( 0.f, 0.f, 0.f ),
	m_boundMax( 0.f, 0.f, 0.f ),
	m_boundRadius( 0.f ),
	m_data( nullptr ),
	m_usedBoneArray( nullptr ),
	m_vertices( 0 ),
	m_indices( 0 ),
	m_vertexRangeBegin( 0 ),
	m_vertexRangeEnd( 0 ),
	m_indexRangeBegin( 0 ),
	m_indexRangeEnd( 0 ),
	m_usedBones( 0 ),
	m_texScaleBiasIdentity( true )
{
}

// Counts are zeroed before freeing; the qualified call reaches this class's deallocate, since a
// back end's override is already gone while this destructor runs.
DIPrimitive::~DIPrimitive()
{
	clearUsedBones();
	m_vertices = 0;
	m_indices = 0;
	DIPrimitive::deallocate();
}

void DIPrimitive::clearUsedBones()
{
	delete[] m_usedBoneArray;
	m_usedBoneArray = nullptr;
	m_usedBones = 0;
}

// Accepts items first to first+count lying within 0 to room. The end is summed in 64 bits, so
// first 2147483647 with count 1 gives 2147483648 and throws instead of wrapping negative. A count
// of 0 with first equal to room passes, which lets range ends equal the item count.
void DIPrimitive::checkItems( const char* what, int first, int count, int room ) const
{
	if ( first < 0 || count < 0 || (long long)first + count > room )
		lang::throwError( GraphicsException(lang::Format("Primitive {0} {1} to {2} out of range 0 to {3}", what, first, (long long)first + count, room)) );
}

void DIPrimitive::setFormat( const VertexFormat& vf, int vertices, int indices )
{
	// a count that did not fit in 16 bits would wrap and leave the block too small for its data
	if ( vertices < 0 || indices < 0 || indices > MAX_INDICES )
		lang::throwError( GraphicsException(lang::Format("Primitive counts out of range: {0} vertices, {1} indices", vertices, indices)) );

	// Every field is cleared before the block is freed, so no state still describes it.
	clearUsedBones();
	m_format = VertexFormat();
	m_vertices = 0;
	m_indices = 0;
	m_vertexRangeBegin = m_vertexRangeEnd = 0;
	m_indexRangeBegin = m_indexRangeEnd = 0;
	deallocate();

	// The new counts and ranges are set before allocate; if it throws, they stay set while m_data
	// is null, and getVertexDataPtr then reports no data.
	m_format = vf;
	m_vertices = vertices;
	m_indices = indices;
	m_vertexRangeEnd = vertices;
	m_indexRangeEnd = indices;
	allocate( vf, vertices, indices );
}

void DIPrimitive::allocate( const VertexFormat& vf, int vertices, int indices )
{
	// The block holds the pointer table, plus vertexSize() bytes per vertex, plus two bytes per
	// index, summed in 64 bits. For example, vertexSize 32 with 1000 vertices and 3000 indices
	// needs HEADER_SIZE + 32000 + 6000 bytes. Anything above INT_MAX counts as out of memory.
	const long long size = HEADER_SIZE + (long long)vf.vertexSize() * vertices + 2LL * indices;
	if ( size > INT_MAX )
		lang::throw_OutOfMemoryException();
	m_data = new( std::nothrow ) unsigned char[size_t(size)];
	if ( !m_data )
		lang::throw_OutOfMemoryException();
	// Zeroing leaves unwritten vertex data as zeros and the table slots of absent data types null.
	std::memset( m_data, 0, size_t(size) );

	unsigned char** table = reinterpret_cast<unsigned char**>( m_data );
	unsigned char* next = m_data + HEADER_SIZE;
	// Types whose aligned item size is 0 are absent from the format and get no slot. When
	// interleaved, each slot is an offset inside the first vertex record; otherwise each type gets
	// its own array of item size times vertices. With 12-byte positions and normals and 100
	// vertices, interleaved puts normals at position+12, while separate arrays put them at
	// position+1200.
	for ( int dt = 0 ; dt < VertexFormat::DT_SIZE ; ++dt )
	{
		const int itemSize = VertexFormat::getDataSizeAligned( vf.getDataFormat(VertexFormat::DataType(dt)), vf.alignEach() );
		if ( itemSize == 0 )
			continue;
		table[dt] = next;
		next += m_interleaved ? itemSize : std::ptrdiff_t(itemSize) * vertices;
	}
	// Indices start after vertexSize() bytes per vertex; with no indices the slot stays null, so
	// getIndexDataPtr reports none.
	unsigned char* indexData = m_data + HEADER_SIZE + std::ptrdiff_t(vf.vertexSize()) * vertices;
	table[VertexFormat::DT_SIZE] = indices > 0 ? indexData : nullptr;
}

void DIPrimitive::deallocate()
{
	delete[] m_data;
	m_data = nullptr;
}

void DIPrimitive::getVertexDataPtr( VertexFormat::DataType dt, unsigned char** data, int* pitch )
{
	// A data type outside the table or absent from the format yields a null pointer and pitch 0,
	// as does a primitive without a block. Pitch is the whole vertex record when interleaved, else
	// one aligned item.
	const VertexFormat::DataFormat df = (dt >= 0 && dt < VertexFormat::DT_SIZE) ? m_format.getDataFormat(dt) : VertexFormat::DF_NONE;
	if ( !m_data || df == VertexFormat::DF_NONE )
	{
		*data = nullptr;
		*pitch = 0;
		return;
	}
	*data = reinterpret_cast<unsigned char**>( m_data )[dt];
	*pitch = m_interleaved ? m_format.vertexSize() : VertexFormat::getDataSizeAligned( df, m_format.alignEach() );
}

// Pitch is always 2 bytes, one 16-bit index; the pointer is null without a block or without
// indices.
void DIPrimitive::getIndexDataPtr( unsigned short** data, int* pitch )
{
	*data = m_data ? reinterpret_cast<unsigned short*>( reinterpret_cast<unsigned char**>(m_data)[VertexFormat::DT_SIZE] ) : nullptr;
	*pitch = 2;
}

void DIPrimitive::setVertexData( VertexFormat::DataType dt, int first, const void* data, VertexFormat::DataFormat df, int count )
{
	unsigned char* dst;
	int pitch;
	getVertexDataPtr( dt, &dst, &pitch );
	// An absent data type returns before the range check, so such a write is ignored even when its
	// range is wrong.
	if ( !dst )
		return;
	checkItems( "vertices", first, count, m_vertices );
	const int srcSize = VertexFormat::getDataSize( df );
	// Source items are packed at the size of their own format; each is converted to the stored
	// format and written at the primitive's pitch.
	VertexFormat::copyData( dst + std::ptrdiff_t(first) * pitch, pitch, m_format.getDataFormat(dt), data, srcSize, df, count );
}

void DIPrimitive::getVertexData( VertexFormat::DataType dt, int first, math::float4* out, int count ) const
{
	// Unlike the setter, this checks the range before looking up the data type, so an out-of-range
	// read throws even for an absent type.
	checkItems( "vertices", first, count, m_vertices );
	unsigned char* src;
	int pitch;
	// getVertexDataPtr only reads but is not const, hence the cast.
	const_cast<DIPrimitive*>( this )->getVertexDataPtr( dt, &src, &pitch );
	if ( !src )
	{
		// An absent type reads as count zero vectors.
		std::fill( out, out + count, math::float4(0.f, 0.f, 0.f, 0.f) );
		return;
	}
	// Output is packed float4 items of four 32-bit floats each.
	VertexFormat::copyData( out, int(sizeof(math::float4)), VertexFormat::DF_V4_32,
		src + std::ptrdiff_t(first) * pitch, pitch, m_format.getDataFormat(dt), count );
}

// Each named setter passes packed float4 source items to setVertexData for its own data type.
void DIPrimitive::setVertexPositions( int first, const math::float4* data, int count )				{setVertexData( VertexFormat::DT_POSITION, first, data, VertexFormat::DF_V4_32, count );}
void DIPrimitive::setVertexTransformedPositions( int first, const math::float4* data, int count )	{setVertexData( VertexFormat::DT_POSITIONT, first, data, VertexFormat::DF_V4_32, count );}
void DIPrimitive::setVertexBoneWeights( int first, const math::float4* data, int count )			{setVertexData( VertexFormat::DT_BONEWEIGHT, first, data, VertexFormat::DF_V4_32, count );}
void DIPrimitive::setVertexBoneIndices( int first, const math::float4* data, int count )			{setVertexData( VertexFormat::DT_BONEINDEX, first, data, VertexFormat::DF_V4_32, count );}
void DIPrimitive::setVertexNormals( int first, const math::float4* data, int count )				{setVertexData( VertexFormat::DT_NORMAL, first, data, VertexFormat::DF_V4_32, count );}
void DIPrimitive::setVertexDiffuseColors( int first, const math::float4* data, int count )			{setVertexData( VertexFormat::DT_DIFFUSE, first, data, VertexFormat::DF_V4_32, count );}
void DIPrimitive::setVertexSpecularColors( int first, const math::float4* data, int count )			{setVertexData( VertexFormat::DT_SPECULAR, first, data, VertexFormat::DF_V4_32, count );}
void DIPrimitive::setVertexTangents( int first, const math::float4* data, int count )				{setVertexData( VertexFormat::DT_TANGENT, first, data, VertexFormat::DF_V4_32, count );}

void DIPrimitive::setVertexTextureCoordinates( int set, int first, const math::float4* data, int count )
{
	// Sets 0 to 3 map to DT_TEX0 through DT_TEX0 + 3.
	if ( set < 0 || set > 3 )
		lang::throwError( GraphicsException(lang::Format("Primitive texture coordinate set {0} out of range 0 to 3", set)) );
	setVertexData( VertexFormat::DataType(VertexFormat::DT_TEX0 + set), first, data, VertexFormat::DF_V4_32, count );
}

void DIPrimitive::getVertexPositions( int first, math::float4* out, int count ) const		{getVertexData( VertexFormat::DT_POSITION, first, out, count );}
void DIPrimitive::getVertexNormals( int first, math::float4* out, int count ) const			{getVertexData( VertexFormat::DT_NORMAL, first, out, count );}
void DIPrimitive::getVertexDiffuseColors( int first, math::float4* out, int count ) const	{getVertexData( VertexFormat::DT_DIFFUSE, first, out, count );}
void DIPrimitive::getVertexSpecularColors( int first, math::float4* out, int count ) const	{getVertexData( VertexFormat::DT_SPECULAR, first, out, count );}
void DIPrimitive::getVertexTangents( int first, math::float4* out, int count ) const		{getVertexData( VertexFormat::DT_TANGENT, first, out, count );}
void DIPrimitive::getVertexBoneWeights( int first, math::float4* out, int count ) const		{getVertexData( VertexFormat::DT_BONEWEIGHT, first, out, count );}
void DIPrimitive::getVertexBoneIndices( int first, math::float4* out, int count ) const		{getVertexData( VertexFormat::DT_BONEINDEX, first, out, count );}

void DIPrimitive::getVertexTextureCoordinates( int set, int first, math::float4* out, int count ) const
{
	if ( set < 0 || set > 3 )
		lang::throwError( GraphicsException(lang::Format("Primitive texture coordinate set {0} out of range 0 to 3", set)) );
	getVertexData( VertexFormat::DataType(VertexFormat::DT_TEX0 + set), first, out, count );
}

void DIPrimitive::setVertexPositionScaleBias( const math::float4& scaleBias )
{
	// Stored as given; unlike the texture value, no identity flag is kept.
	m_posScaleBias = scaleBias;
}

void DIPrimitive::setVertexTextureCoordinateScaleBias( const math::float4& scaleBias )
{
	m_texScaleBias = scaleBias;
	// Exact comparison: any component differing from 1, 0, 0, 0 clears the flag.
	m_texScaleBiasIdentity = (scaleBias == IDENTITY_SCALE_BIAS);
}

void DIPrimitive::setIndexData( int first, const void* data, int bytesPerIndex, int count )
{
	// Unsupported index sizes return silently, before the range check.
	if ( bytesPerIndex != 1 && bytesPerIndex != 2 && bytesPerIndex != 4 )
		return;
	checkItems( "indices", first, count, m_indices );
	unsigned short* dst;
	int pitch;
	getIndexDataPtr( &dst, &pitch );
	if ( !dst || count == 0 )
		return;
	dst += first;
	// The source may be unaligned, so each 2- or 4-byte index is fetched with memcpy.
	const unsigned char* src = static_cast<const unsigned char*>( data );
	for ( int i = 0 ; i < count ; ++i )
	{
		uint32_t v = 0;
		if ( bytesPerIndex == 1 )
		{
			v = src[i];
		}
		else if ( bytesPerIndex == 2 )
		{
			uint16_t s;
			std::memcpy( &s, src + 2*i, 2 );
			v = s;
		}
		else
		{
			std::memcpy( &v, src + 4*i, 4 );
		}
		// Only the low 16 bits are stored: a 4-byte index of 70000 becomes 70000 - 65536 = 4464.
		dst[i] = (unsigned short)( v & 0xFFFF );
	}
}

void DIPrimitive::setIndices( int first, const int* data, int count )
{
	// Each int is read as a 4-byte index, so values above 65535 lose their high bits.
	setIndexData( first, data, 4, count );
}

void DIPrimitive::getIndices( int first, int* out, int count ) const
{
	checkItems( "indices", first, count, m_indices );
	unsigned short* src;
	int pitch;
	const_cast<DIPrimitive*>( this )->getIndexDataPtr( &src, &pitch );
	// Stored 16-bit indices widen to int unchanged.
	for ( int i = 0 ; i < count ; ++i )
		out[i] = src[first + i];
}

void DIPrimitive::setVertexRangeBegin( int begin )
{
	// A count of 0 lets begin equal m_vertices; begin is never compared with the end.
	checkItems( "vertex range begin", begin, 0, m_vertices );
	m_vertexRangeBegin = begin;
}

void DIPrimitive::setVertexRangeEnd( int end )
{
	checkItems( "vertex range end", end, 0, m_vertices );
	m_vertexRangeEnd = end;
}

void DIPrimitive::setIndexRangeBegin( int begin )
{
	// As with vertices, a value equal to the index count is allowed, and begin and end are checked
	// independently.
	checkItems( "index range begin", begin, 0, m_indices );
	m_indexRangeBegin = begin;
}

void DIPrimitive::setIndexRangeEnd( int end )
{
	checkItems( "index range end", end, 0, m_indices );
	m_indexRangeEnd = end;
}

void DIPrimitive::setBound( const math::float3& boundMin, const math::float3& boundMax, float radius )
{
	m_boundMin = boundMin;
	m_boundMax = boundMax;
	m_boundRadius = radius;
}

void DIPrimitive::setUsedBones( const unsigned char* bones, int count )
{
	// The count is kept in a byte, so 255 is the limit.
	if ( count < 0 || count > 255 )
		lang::throwError( GraphicsException(lang::Format("Primitive used bone count {0} out of range 0 to 255", count)) );
	// The old array is freed first; if the new allocation then fails, the primitive is left with
	// no used bones.
	clearUsedBones();
	if ( count > 0 )
	{
		m_usedBoneArray = new( std::nothrow ) unsigned char[count];
		if ( !m_usedBoneArray )
			lang::throw_OutOfMemoryException();
		// The bones are copied, so the caller keeps its array; a count of 0 leaves the array null.
		std::memcpy( m_usedBoneArray, bones, size_t(count) );
	}
	m_usedBones = (unsigned char)count;
}

void DIPrimitive::packBones()
{
	// There is nothing to pack without bone indices in the format or without vertices.
	if ( m_format.getDataFormat(VertexFormat::DT_BONEINDEX) == VertexFormat::DF_NONE || m_vertices == 0 )
		return;

	lang::Array<math::float4> weights;
	lang::Array<math::float4> boneIndices;
	weights.resize( m_vertices );
	boneIndices.resize( m_vertices );
	getVertexBoneWeights( 0, weights.data(), m_vertices );
	getVertexBoneIndices( 0, boneIndices.data(), m_vertices );

	// A bone counts as used when some vertex gives it a positive weight. Weights absent from the
	// format read as zeros, so then no bone is used. Float indices are truncated to int, and those
	// outside 0 to 255 are ignored.
	bool used[256] = {};
	for ( int v = 0 ; v < m_vertices ; ++v )
		for ( int k = 0 ; k < 4 ; ++k )
		{
			const int bone = int( boneIndices[v][k] );
			if ( weights[v][k] > 0.f && bone >= 0 && bone < 256 )
				used[bone] = true;
		}

	unsigned char bones[256];
	int position[256] = {};
	int count = 0;
	// Used bones get positions in ascending order: if only bones 3 and 7 are used, bones becomes
	// {3, 7} and position maps 3 to 0 and 7 to 1.
	for ( int bone = 0 ; bone < 256 ; ++bone )
		if ( used[bone] )
		{
			position[bone] = count;
			bones[count++] = (unsigned char)bone;
		}
	// the used count is kept in a byte
	if ( count > 255 )
		lang::throwError( GraphicsException(lang::Format("Primitive uses {0} bones, at most 255 are possible", count)) );

	// Every index is rewritten: a used bone becomes its position, and any other index becomes 0.
	for ( int v = 0 ; v < m_vertices ; ++v )
		for ( int k = 0 ; k < 4 ; ++k )
		{
			const int bone = int( boneIndices[v][k] );
			boneIndices[v][k] = float( (bone >= 0 && bone < 256 && used[bone]) ? position[bone] : 0 );
		}
	setVertexBoneIndices( 0, boneIndices.data(), m_vertices );
	setUsedBones( bones, count );
}

math::float3 DIPrimitive::positionOf( int vertex ) const
{
	math::float4 p( 0.f, 0.f, 0.f, 0.f );
	// An absent position type reads as the origin.
	getVertexData( VertexFormat::DT_POSITION, vertex, &p, 1 );
	return p.xyz();
}

math::float3 DIPrimitive::center() const
{
	if ( m_vertices == 0 )
		return math::float3( 0.f, 0.f, 0.f );
	math::float3 lo = positionOf( 0 );
	math::float3 hi = lo;
	for ( int v = 1 ; v < m_vertices ; ++v )
	{
		const math::float3 p = positionOf( v );
		for ( int k = 0 ; k < 3 ; ++k )
		{
			lo[k] = std::min( lo[k], p[k] );
			hi[k] = std::max( hi[k], p[k] );
		}
	}
	// The result is the middle of the bounding box, not the average: x values 0, 2 and 10 give 5.
	return (lo + hi) * .5f;
}

void DIPrimitive::reorderTriangles( const unsigned short* order, unsigned short* scratch )
{
	unsigned short* index;
	int pitch;
	getIndexDataPtr( &index, &pitch );
	if ( !index )
		return;
	const int triangles = m_indices / 3;
	// All indices are copied first because rewriting in place would overwrite triangles still to
	// be read. Order {2, 0, 1} makes new triangle 0 the old triangle 2. Indices past the last
	// whole triangle stay as they were.
	std::memcpy( scratch, index, sizeof(unsigned short) * size_t(m_indices) );
	for ( int t = 0 ; t < triangles ; ++t )
		for ( int k = 0 ; k < 3 ; ++k )
			index[3*t + k] = scratch[3*order[t] + k];
}

void DIPrimitive::getTriangleDistances( const math::float3& camera, const math::float4x4& world,
	const math::float4x4* bones, int boneCount, unsigned short* order, float* distances, int count ) const
{
	// Without indices, triangle t uses vertices 3t to 3t+2, and the triangle count comes from the
	// vertex count.
	const bool indexed = m_indices > 0;
	checkItems( "triangles", 0, count, (indexed ? m_indices : m_vertices) / 3 );
	unsigned short* index = nullptr;
	int pitch;
	const_cast<DIPrimitive*>( this )->getIndexDataPtr( &index, &pitch );
	// Skinning applies only when bone matrices are given and the format has bone weights.
	const bool skin = bones && m_format.getDataFormat(VertexFormat::DT_BONEWEIGHT) != VertexFormat::DF_NONE;
	const math::float4 eye( camera, 1.f );

	for ( int t = 0 ; t < count ; ++t )
	{
		math::float3 sum( 0.f, 0.f, 0.f );
		for ( int k = 0 ; k < 3 ; ++k )
		{
			const int v = indexed ? index[3*t + k] : 3*t + k;
			// an index past the vertices names no position
			if ( v >= m_vertices )
				continue;
			math::float3 p = positionOf( v );
			if ( skin )
			{
				math::float4 w, b;
				getVertexBoneWeights( v, &w, 1 );
				getVertexBoneIndices( v, &b, 1 );
				// Only the first two bone indices are blended, by weight w.x and 1 - w.x; an index
				// outside 0 to boneCount leaves the point unmoved for that bone. For example, w.x
				// of 0.25 gives a quarter of the first bone's result plus three quarters of the
				// second's.
				const int b0 = int( b.x ), b1 = int( b.y );
				const math::float3 p0 = (b0 >= 0 && b0 < boneCount) ? skinned( bones[b0], p ) : p;
				const math::float3 p1 = (b1 >= 0 && b1 < boneCount) ? skinned( bones[b1], p ) : p;
				p = p0 * w.x + p1 * (1.f - w.x);
			}
			sum += p;
		}
		const math::float4 c( sum * (1.f/3.f), 1.f );
		// Skinned centres are compared as they are; unskinned ones go through the world matrix
		// first. The squared distance keeps the order of the true distance without a square root.
		const math::float4 d = (skin ? c : world.transform(c)) - eye;
		// order starts as the identity permutation for the sort to rearrange.
		order[t] = (unsigned short)t;
		distances[t] = math::dot( d, d );
	}
}

void DIPrimitive::sortTriangles( const math::float3& camera, const math::float4x4& world,
	const math::float4x4* bones, int boneCount, SortBuffer& buffer, bool farFirst )
{
	// Only the index count is used, so a primitive without indices is never sorted.
	const int n = m_indices;
	const int triangles = n / 3;
	if ( triangles == 0 )
		return;
	// The buffer must hold the order followed by scratch room for every index; reorderTriangles
	// receives that scratch at order + triangles.
	buffer.reset( n + triangles, triangles );
	unsigned short* order = buffer.order();
	float* distances = buffer.distances();
	getTriangleDistances( camera, world, bones, boneCount, order, distances, triangles );
	// The sort moves only triangle numbers; distances stays indexed by the old triangle number,
	// which the comparators look up.
	if ( farFirst )
		std::sort( order, order + triangles, [distances]( unsigned short a, unsigned short b ) {return distances[a] > distances[b];} );
	else
		std::sort( order, order + triangles, [distances]( unsigned short a, unsigned short b ) {return distances[a] < distances[b];} );
	reorderTriangles( order, order + triangles );
}

void DIPrimitive::sortBackToFront( const math::float3& camera, const math::float4x4& world, const math::float4x4* bones, int boneCount, SortBuffer& buffer )
{
	sortTriangles( camera, world, bones, boneCount, buffer, true );
}

void DIPrimitive::sortFrontToBack( const math::float3& camera, const math::float4x4& world, const math::float4x4* bones, int boneCount, SortBuffer& buffer )
{
	sortTriangles( camera, world, bones, boneCount, buffer, false );
}

// Uses the box centre as the camera, with an identity world and no bones; outside-in puts the
// triangles farthest from the centre first.
void DIPrimitive::sortOutsideIn( SortBuffer& buffer )
{
	sortTriangles( center(), math::float4x4(1.f), nullptr, 0, buffer, true );
}

void DIPrimitive::sortInsideOut( SortBuffer& buffer )
{
	sortTriangles( center(), math::float4x4(1.f), nullptr, 0, buffer, false );
}


} // gr
