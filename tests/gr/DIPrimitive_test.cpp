/*
 * Tests gr::DIPrimitive, which keeps vertex and index data in one memory block laid out by a
 * VertexFormat; TestPrimitive only stubs the drawing methods. setFormat comes first: it sizes the
 * block and sets the vertex and index ranges to the full counts. The typed set and get methods
 * then convert between math::float4 and each stored format. The helpers build indexed triangle
 * sets and read back the triangle order after a sort, and the tests cover layout, conversions,
 * range checks, bone packing and the sorts with a shared SortBuffer.
 */
#include <gr/DIPrimitive.h>
#include <gr/GraphicsException.h>
#include <gr/SortBuffer.h>
#include <ErrorText.h>
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>


namespace
{


using gr::VertexFormat;


/** The device-independent primitive with the drawing side left empty. */
class TestPrimitive :
	public gr::DIPrimitive
{
public:
	// The interleaved flag is set before setFormat, so it decides how that call lays out the
	// block.
	explicit TestPrimitive( bool interleave = false )	{setInterleaved( interleave );}

	void			setShader( gr::Shader* ) override {}
	void			render() override {}
	PrimType		type() const override		{return PRIM_TRI;}
	gr::Shader*		shader() const override		{return nullptr;}
};

// Twelve bytes of position and four bytes of colour per vertex, the sizes DataBlockLayout expects.
VertexFormat positionsAndColors()
{
	VertexFormat vf;
	vf.addPosition( VertexFormat::DF_V3_32 );
	vf.addDiffuse( VertexFormat::DF_V4_8 );
	return vf;
}

/** Triangles whose centres lie on the x axis at the given distances, each made of the index triple 3t..3t+2. */
lang::Ptr<TestPrimitive> trianglesAt( const std::vector<float>& xs )
{
	lang::Ptr<TestPrimitive> prim = new TestPrimitive;
	VertexFormat vf;
	vf.addPosition( VertexFormat::DF_V3_32 );
	// Three vertices and three indices per triangle, with index i naming vertex i.
	const int n = int( xs.size() ) * 3;
	prim->setFormat( vf, n, n );
	std::vector<math::float4> pos;
	std::vector<int> idx;
	for ( float x : xs )
	{
		// The corners (x-1, -1), (x+1, -1) and (x, 2) average to (x, 0, 0), the point the sort
		// distances are measured to.
		pos.push_back( math::float4(x - 1, -1, 0, 1) );
		pos.push_back( math::float4(x + 1, -1, 0, 1) );
		pos.push_back( math::float4(x, 2, 0, 1) );
	}
	for ( int i = 0 ; i < n ; ++i )
		idx.push_back( i );
	prim->setVertexPositions( 0, pos.data(), n );
	prim->setIndices( 0, idx.data(), n );
	return prim;
}

/** The first index of each triangle, which names it in trianglesAt. */
std::vector<int> triangleOrder( const gr::DIPrimitive& prim )
{
	// Sized from indices(), so it reads the whole index list whatever the index range is.
	std::vector<int> idx( prim.indices() );
	prim.getIndices( 0, idx.data(), prim.indices() );
	std::vector<int> order;
	// Triangle t starts at index 3t, so dividing by 3 recovers t.
	for ( size_t i = 0 ; i < idx.size() ; i += 3 )
		order.push_back( idx[i] / 3 );
	return order;
}


TEST( DIPrimitive, DataBlockLayout )
{
	struct Case { bool interleaved; int colorOffset; int colorPitch; int positionPitch; };
	// Four vertices of 12 + 4 bytes make 64 bytes in either layout. Separate arrays put the 48
	// bytes of positions first and the colours after them with a pitch of 4. Interleaved, each
	// vertex is 16 bytes with its colour at byte 12. The 16-bit indices follow at byte 64 in both
	// layouts.
	const Case cases[] = {
		{ false, 48, 4, 12 },
		{ true, 12, 16, 16 },
	};
	for ( const Case& c : cases )
	{
		lang::Ptr<TestPrimitive> prim = new TestPrimitive( c.interleaved );
		prim->setFormat( positionsAndColors(), 4, 6 );
		unsigned char* pos;
		unsigned char* col;
		unsigned short* idx;
		int posPitch, colPitch, idxPitch;
		prim->getVertexDataPtr( VertexFormat::DT_POSITION, &pos, &posPitch );
		prim->getVertexDataPtr( VertexFormat::DT_DIFFUSE, &col, &colPitch );
		prim->getIndexDataPtr( &idx, &idxPitch );
		EXPECT_EQ( c.colorOffset, col - pos );
		EXPECT_EQ( 64, reinterpret_cast<unsigned char*>(idx) - pos );
		EXPECT_EQ( c.positionPitch, posPitch );
		EXPECT_EQ( c.colorPitch, colPitch );
		EXPECT_EQ( 2, idxPitch );

		unsigned char* absent;
		int pitch;
		prim->getVertexDataPtr( VertexFormat::DT_NORMAL, &absent, &pitch );
		// A data type the format lacks gives a null pointer, not an error.
		EXPECT_EQ( nullptr, absent );

		EXPECT_EQ( 0, prim->vertexRangeBegin() );
		EXPECT_EQ( 4, prim->vertexRangeEnd() );
		EXPECT_EQ( 6, prim->indexRangeEnd() );
	}

	// With zero indices there is no index area, so the index pointer is null.
	lang::Ptr<TestPrimitive> noIndices = new TestPrimitive;
	noIndices->setFormat( positionsAndColors(), 3, 0 );
	unsigned short* idx;
	int pitch;
	noIndices->getIndexDataPtr( &idx, &pitch );
	EXPECT_EQ( nullptr, idx );
}

TEST( DIPrimitive, VertexDataRoundTrips )
{
	for ( bool interleaved : {false, true} )
	{
		lang::Ptr<TestPrimitive> prim = new TestPrimitive( interleaved );
		VertexFormat vf = positionsAndColors();
		vf.addTextureCoordinate( VertexFormat::DF_V2_16 );
		// Adds 16-bit two-component texture coordinates to the positions and colours.
		prim->setFormat( vf, 3, 3 );
		const math::float4 pos[2] = { {1, 2, 3, 9}, {4, 5, 6, 9} };
		const math::float4 col[2] = { {255, 128, 0, 255}, {1, 2, 3, 4} };
		const math::float4 tex[1] = { {7, -8, 9, 9} };
		prim->setVertexPositions( 1, pos, 2 );
		prim->setVertexDiffuseColors( 1, col, 2 );
		prim->setVertexTextureCoordinates( 0, 2, tex, 1 );

		math::float4 out[3];
		prim->getVertexPositions( 0, out, 3 );
		// Vertex 0 was never written and reads as zeros. Positions keep only x, y and z, so w
		// comes back 0 instead of the 9 written.
		EXPECT_EQ( math::float4(0, 0, 0, 0), out[0] );
		EXPECT_EQ( math::float4(1, 2, 3, 0), out[1] );
		EXPECT_EQ( math::float4(4, 5, 6, 0), out[2] );
		prim->getVertexDiffuseColors( 1, out, 2 );
		// Colours are stored as bytes and read back signed, so 255 becomes -1 and 128 becomes
		// -128.
		EXPECT_EQ( math::float4(-1, -128, 0, -1), out[0] );
		EXPECT_EQ( math::float4(1, 2, 3, 4), out[1] );
		prim->getVertexTextureCoordinates( 0, 2, out, 1 );
		// Only two components are stored, so z and w read as 0; -8 comes back intact because the
		// 16-bit format keeps the sign.
		EXPECT_EQ( math::float4(7, -8, 0, 0), out[0] );

		// a data type the format lacks takes nothing and reads as zeros
		prim->setVertexNormals( 0, pos, 2 );
		prim->getVertexNormals( 0, out, 1 );
		EXPECT_EQ( math::float4(0, 0, 0, 0), out[0] );
	}
}

TEST( DIPrimitive, IndexDataSizes )
{
	lang::Ptr<TestPrimitive> prim = new TestPrimitive;
	prim->setFormat( positionsAndColors(), 3, 6 );
	const unsigned char bytes[2] = { 200, 7 };
	const unsigned short shorts[2] = { 65535, 3 };
	const int ints[2] = { 65537, 9 };
	// The third argument is the size of one source index in bytes, so 1 reads bytes and 2 reads
	// 16-bit values.
	prim->setIndexData( 0, bytes, 1, 2 );
	prim->setIndexData( 2, shorts, 2, 2 );
	// setIndices writes ints into 16-bit indices, so 65537 keeps only its low 16 bits and reads
	// back as 1.
	prim->setIndices( 4, ints, 2 );
	prim->setIndexData( 0, ints, 3, 2 );	// no such index size: nothing changes
	int out[6];
	prim->getIndices( 0, out, 6 );
	EXPECT_EQ( std::vector<int>({200, 7, 65535, 3, 1, 9}), std::vector<int>(out, out + 6) );
}

TEST( DIPrimitive, CountsAndRangesAreChecked )
{
	lang::Ptr<TestPrimitive> prim = new TestPrimitive;
	prim->setFormat( positionsAndColors(), 4, 6 );
	const math::float4 pos[5] = {};
	int idx[7] = {};

	// each of these used to wrap or write past the data block
	const struct { const char* what; std::function<void()> call; } failures[] = {
		{ "70000 indices", [&] {prim->setFormat( positionsAndColors(), 4, 70000 );} },
		{ "negative vertices", [&] {prim->setFormat( positionsAndColors(), -1, 0 );} },
		{ "index range end past the indices", [&] {prim->setIndexRangeEnd( 70000 );} },
		{ "index range begin below 0", [&] {prim->setIndexRangeBegin( -1 );} },
		{ "vertex range end past the vertices", [&] {prim->setVertexRangeEnd( 5 );} },
		{ "vertex range begin past the vertices", [&] {prim->setVertexRangeBegin( 5 );} },
		{ "positions past the end", [&] {prim->setVertexPositions( 1, pos, 4 );} },
		{ "positions before the start", [&] {prim->setVertexPositions( -1, pos, 1 );} },
		{ "reading past the end", [&] {math::float4 out[5]; prim->getVertexPositions( 0, out, 5 );} },
		{ "indices past the end", [&] {prim->setIndices( 0, idx, 7 );} },
		{ "reading indices past the end", [&] {prim->getIndices( 5, idx, 2 );} },
		{ "texture set 4", [&] {prim->setVertexTextureCoordinates( 4, 0, pos, 1 );} },
		{ "256 used bones", [&] {unsigned char b[256] = {}; prim->setUsedBones( b, 256 );} },
	};
	// Each call must throw gr::GraphicsException; any message other than the no-exception marker
	// passes.
	for ( const auto& f : failures )
		EXPECT_NE( "(no exception)", thrownMessage<gr::GraphicsException>(f.call) ) << f.what;

	// nothing changed
	EXPECT_EQ( 4, prim->vertices() );
	// The rejected calls left the counts and ranges as they were set at the top.
	EXPECT_EQ( 6, prim->indices() );
	EXPECT_EQ( 6, prim->indexRangeEnd() );
	EXPECT_EQ( "Primitive counts out of range: 4 vertices, 70000 indices",
		thrownMessage<gr::GraphicsException>([&] {prim->setFormat( positionsAndColors(), 4, 70000 );}) );

	// the largest 16-bit count and the range edges are fine
	prim->setFormat( positionsAndColors(), 1, 65535 );
	// 65535 is the largest count that fits a 16-bit index, and a range may begin where it ends.
	prim->setIndexRangeEnd( 65535 );
	prim->setIndexRangeBegin( 65535 );
	prim->setVertexRangeEnd( 1 );
	EXPECT_EQ( 65535, prim->indexRangeEnd() );
}

TEST( DIPrimitive, ScaleBiasAndBound )
{
	lang::Ptr<TestPrimitive> prim = new TestPrimitive;
	// The scale-bias starts at (1, 0, 0, 0), which counts as identity, and setting it back to that
	// value makes the check true again.
	EXPECT_TRUE( prim->vertexTextureCoordinateScaleBiasIsIdentity() );
	EXPECT_EQ( math::float4(1, 0, 0, 0), prim->vertexPositionScaleBias() );
	prim->setVertexTextureCoordinateScaleBias( math::float4(2, 0, 0, 0) );
	EXPECT_FALSE( prim->vertexTextureCoordinateScaleBiasIsIdentity() );
	prim->setVertexTextureCoordinateScaleBias( math::float4(1, 0, 0, 0) );
	EXPECT_TRUE( prim->vertexTextureCoordinateScaleBiasIsIdentity() );
	prim->setVertexPositionScaleBias( math::float4(3, 1, 1, 1) );
	EXPECT_EQ( math::float4(3, 1, 1, 1), prim->vertexPositionScaleBias() );

	// setBound stores the box and radius and returns them unchanged.
	prim->setBound( math::float3(-1, -2, -3), math::float3(1, 2, 3), 4 );
	EXPECT_EQ( math::float3(-1, -2, -3), prim->boundMin() );
	EXPECT_EQ( math::float3(1, 2, 3), prim->boundMax() );
	EXPECT_EQ( 4.f, prim->boundRadius() );
}

TEST( DIPrimitive, CenterOfAllVertices )
{
	lang::Ptr<TestPrimitive> prim = new TestPrimitive;
	// With no vertices the centre is the origin.
	EXPECT_EQ( math::float3(0, 0, 0), prim->center() );
	prim->setFormat( positionsAndColors(), 3, 0 );
	const math::float4 pos[3] = { {0, 0, 0, 1}, {2, 4, 6, 1}, {1, -4, 2, 1} };
	prim->setVertexPositions( 0, pos, 3 );
	prim->setVertexRangeEnd( 1 );	// the range does not matter
	// The centre is the middle of the box around all positions, not their average. x from 0 to 2
	// gives 1, y from -4 to 4 gives 0 and z from 0 to 6 gives 3, where the average z would be 8/3.
	EXPECT_EQ( math::float3(1, 0, 3), prim->center() );
}

TEST( DIPrimitive, PackBones )
{
	lang::Ptr<TestPrimitive> prim = new TestPrimitive;
	VertexFormat vf;
	vf.addPosition( VertexFormat::DF_V3_32 );
	prim->setFormat( vf, 1, 0 );
	prim->packBones();	// no bone indices: nothing to do
	// packBones on a format without bone indices leaves the used-bone count at 0.
	EXPECT_EQ( 0, prim->usedBones() );

	// no add operation exists for bone data, so the format's code bytes are written directly:
	// bone weights (type 2) and bone indices (type 3) as four floats each, beside the position
	const unsigned char codes[6] = { VertexFormat::DF_V3_32, VertexFormat::DF_V4_32 | (VertexFormat::DF_V4_32 << 4), 0, 0, 0, 0 };
	std::memcpy( static_cast<void*>(&vf), codes, sizeof(codes) );
	// Stops the test if the written bytes did not set the bone index format, since everything
	// below depends on it.
	ASSERT_EQ( VertexFormat::DF_V4_32, vf.getDataFormat(VertexFormat::DT_BONEINDEX) );
	lang::Ptr<TestPrimitive> skinned = new TestPrimitive;
	skinned->setFormat( vf, 2, 0 );
	const math::float4 weights[2] = { {1, 0, 0, 0}, {.5f, .5f, 0, 0} };
	const math::float4 bones[2] = { {7, 5, 0, 0}, {3, 7, 0, 0} };
	skinned->setVertexBoneWeights( 0, weights, 2 );
	skinned->setVertexBoneIndices( 0, bones, 2 );
	skinned->packBones();

	// Packing lists the bones that carry weight in ascending order, 3 then 7, and rewrites each
	// vertex's indices as positions in that list, so 7 becomes 1 and 3 becomes 0.
	ASSERT_EQ( 2, skinned->usedBones() );
	EXPECT_EQ( 3, skinned->usedBoneArray()[0] );
	EXPECT_EQ( 7, skinned->usedBoneArray()[1] );
	math::float4 packed[2];
	skinned->getVertexBoneIndices( 0, packed, 2 );
	// bone 5 has no weight and bone 0 is not used: both become 0
	EXPECT_EQ( math::float4(1, 0, 0, 0), packed[0] );
	EXPECT_EQ( math::float4(0, 1, 0, 0), packed[1] );

	// A null array with a count of 0 clears the used-bone list.
	skinned->setUsedBones( nullptr, 0 );
	EXPECT_EQ( nullptr, skinned->usedBoneArray() );
	EXPECT_EQ( 0, skinned->usedBones() );
}

TEST( DIPrimitive, TriangleSorts )
{
	struct Case
	{
		const char* name;
		void (*sort)( gr::DIPrimitive&, gr::SortBuffer& );
		std::vector<int> order;
	};
	// triangle centres at x = 2 and x = 3: squared distances 4 and 9 from the origin
	const math::float4x4 identity( 1.f );
	// Case::sort is a plain function pointer, so its lambdas cannot capture; a static pointer lets
	// them reach the local matrix anyway.
	static const math::float4x4* world = &identity;
	const Case cases[] = {
		{ "back to front", []( gr::DIPrimitive& p, gr::SortBuffer& b ) {p.sortBackToFront( math::float3(0, 0, 0), *world, nullptr, 0, b );}, {1, 0} },
		{ "front to back", []( gr::DIPrimitive& p, gr::SortBuffer& b ) {p.sortFrontToBack( math::float3(0, 0, 0), *world, nullptr, 0, b );}, {0, 1} },
	};
	// One sort buffer is reused for every sort below.
	gr::SortBuffer buffer;
	for ( const Case& c : cases )
	{
		lang::Ptr<TestPrimitive> prim = trianglesAt( {2, 3} );
		c.sort( *prim, buffer );
		EXPECT_EQ( c.order, triangleOrder(*prim) ) << c.name;
	}

	// the world matrix moves the triangles before measuring: shifted by -5 the far one becomes the near one
	math::float4x4 shift( 1.f );
	// Translation sits in column 3, so this moves x by -5. Centres 2 and 3 become -3 and -2, with
	// squared distances 9 and 4.
	shift(0, 3) = -5;
	lang::Ptr<TestPrimitive> moved = trianglesAt( {2, 3} );
	moved->sortFrontToBack( math::float3(0, 0, 0), shift, nullptr, 0, buffer );
	EXPECT_EQ( std::vector<int>({1, 0}), triangleOrder(*moved) );

	// outside in and inside out measure from the centre of all vertices (x = 4 here)
	lang::Ptr<TestPrimitive> spread = trianglesAt( {0, 3.5f, 8, 5} );
	// The centre of all vertices has x spanning -1 to 9 and y spanning -1 to 2, which gives (4,
	// 0.5, 0).
	spread->sortOutsideIn( buffer );
	// squared distances from (4, 0.5, 0): 16.25, 0.5, 16.25, 1.25
	const std::vector<int> outsideIn = triangleOrder( *spread );
	// Triangles 0 and 2 tie at 16.25, so only the last two places are fixed: 3 at 1.25, then 1 at
	// 0.5.
	EXPECT_EQ( 3, outsideIn[2] );
	EXPECT_EQ( 1, outsideIn[3] );
	spread->sortInsideOut( buffer );
	const std::vector<int> insideOut = triangleOrder( *spread );
	// Inside out reverses that order: 1 first, then 3.
	EXPECT_EQ( 1, insideOut[0] );
	EXPECT_EQ( 3, insideOut[1] );

	// without indices nothing is reordered
	lang::Ptr<TestPrimitive> plain = new TestPrimitive;
	VertexFormat vf;
	vf.addPosition( VertexFormat::DF_V3_32 );
	// Six vertices and no indices; the sort must neither reorder nor add indices.
	plain->setFormat( vf, 6, 0 );
	plain->sortBackToFront( math::float3(0, 0, 0), identity, nullptr, 0, buffer );
	EXPECT_EQ( 0, plain->indices() );
}

TEST( DIPrimitive, TriangleDistances )
{
	lang::Ptr<TestPrimitive> prim = trianglesAt( {2, 3, -1} );
	// Filled with 9 so the test sees that every slot is written.
	unsigned short order[3] = { 9, 9, 9 };
	float distances[3];
	// Gives squared distances from the eye to each triangle's average corner, in the primitive's
	// own triangle order without sorting.
	prim->getTriangleDistances( math::float3(0, 1, 0), math::float4x4(1.f), nullptr, 0, order, distances, 3 );
	// centres (2, 0, 0), (3, 0, 0), (-1, 0, 0) seen from (0, 1, 0)
	EXPECT_EQ( std::vector<int>({0, 1, 2}), std::vector<int>(order, order + 3) );
	// (2, 0, 0) seen from (0, 1, 0) is 4 + 1 = 5; the others are 9 + 1 = 10 and 1 + 1 = 2.
	EXPECT_FLOAT_EQ( 5.f, distances[0] );
	EXPECT_FLOAT_EQ( 10.f, distances[1] );
	EXPECT_FLOAT_EQ( 2.f, distances[2] );
}

TEST( SortBuffer, GrowsAndWritesItsGuard )
{
	gr::SortBuffer buffer;
	// The first argument counts 2-byte order entries and the second 4-byte distances. Two
	// distances fill 8 bytes and eight order entries the next 16, and the four guard bytes,
	// including the terminating zero, come at byte 24.
	buffer.reset( 8, 2 );
	const char* start = reinterpret_cast<const char*>( buffer.distances() );
	EXPECT_EQ( start + 8, reinterpret_cast<const char*>(buffer.order()) );
	EXPECT_EQ( std::string("ok!", 4), std::string(start + 8 + 16, 4) );
	buffer.reset( 300, 100 );
	start = reinterpret_cast<const char*>( buffer.distances() );
	// Grown to 100 distances (400 bytes) and 300 order entries (600 bytes), the guard moves to
	// byte 1000.
	EXPECT_EQ( std::string("ok!", 4), std::string(start + 400 + 600, 4) );
	// A negative count throws instead of sizing the buffer.
	EXPECT_NE( "(no exception)", thrownMessage<gr::GraphicsException>([&] {buffer.reset( -1, 0 );}) );
}


} // namespace
