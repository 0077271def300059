/*
 * Tests VertexFormat: the static helpers for one data form (byte size, component count, aligned
 * size, writing and reading one item, converting arrays of items), and a format object that holds
 * one data form per vertex attribute. The attribute methods fill or replace slots, vertexSize sums
 * their sizes under an optional per-item alignment, and == compares slots but not alignment. Item
 * tests surround the written bytes with guard bytes to show that writes stay within getDataSize.
 */
#include <gr/VertexFormat.h>
#include <gtest/gtest.h>
#include <cstring>
#include <vector>


namespace
{


using gr::VertexFormat;
typedef std::vector<unsigned char> Bytes;


TEST( VertexFormat, SizesAndDims )
{
	struct Case { VertexFormat::DataFormat df; int size; int dim; };
	// DF_V4_5 packs four components into 2 bytes, the 16F forms use 2 bytes per component, and
	// DF_SIZE reports 0 like DF_NONE.
	const Case cases[] = {
		{ VertexFormat::DF_NONE, 0, 0 },
		{ VertexFormat::DF_S_32, 4, 1 }, { VertexFormat::DF_S_16, 2, 1 }, { VertexFormat::DF_S_8, 1, 1 },
		{ VertexFormat::DF_V2_32, 8, 2 }, { VertexFormat::DF_V2_16, 4, 2 }, { VertexFormat::DF_V2_8, 2, 2 },
		{ VertexFormat::DF_V3_32, 12, 3 }, { VertexFormat::DF_V3_16, 6, 3 }, { VertexFormat::DF_V3_8, 3, 3 },
		{ VertexFormat::DF_V4_32, 16, 4 }, { VertexFormat::DF_V4_16, 8, 4 }, { VertexFormat::DF_V4_8, 4, 4 },
		{ VertexFormat::DF_V4_5, 2, 4 },
		{ VertexFormat::DF_V2_16F, 4, 2 }, { VertexFormat::DF_V3_16F, 6, 3 }, { VertexFormat::DF_V4_16F, 8, 4 },
		{ VertexFormat::DF_SIZE, 0, 0 },
	};
	for ( const Case& c : cases )
	{
		EXPECT_EQ( c.size, VertexFormat::getDataSize(c.df) ) << c.df;
		EXPECT_EQ( c.dim, VertexFormat::getDataDim(c.df) ) << c.df;
	}
	// Sizes round up to the alignment: 3 bytes become 4 and 12 become 16, while an empty form
	// stays 0.
	EXPECT_EQ( 4, VertexFormat::getDataSizeAligned(VertexFormat::DF_V3_8, 4) );
	EXPECT_EQ( 16, VertexFormat::getDataSizeAligned(VertexFormat::DF_V3_32, 8) );
	EXPECT_EQ( 0, VertexFormat::getDataSizeAligned(VertexFormat::DF_NONE, 8) );
}

TEST( VertexFormat, LayoutAndComparison )
{
	VertexFormat vf;
	EXPECT_EQ( 0, vf.vertexSize() );
	EXPECT_EQ( 1, vf.alignEach() );
	vf.addPosition( VertexFormat::DF_V3_32 );
	vf.addDiffuse( VertexFormat::DF_V4_8 );
	vf.addTextureCoordinate( VertexFormat::DF_V2_32 );
	// 12 bytes of position plus 4 of colour plus 8 of texture coordinate give 24; with each item
	// aligned to 8, 12 becomes 16, 4 becomes 8 and 8 stays 8, giving 32.
	EXPECT_EQ( 24, vf.vertexSize() );

	VertexFormat aligned = vf;
	aligned.setAlignEach( 8 );
	EXPECT_EQ( 32, aligned.vertexSize() );
	EXPECT_TRUE( aligned == vf );

	VertexFormat other = vf;
	other.addDiffuse( VertexFormat::DF_V4_32 );	// replaces the earlier form
	EXPECT_EQ( VertexFormat::DF_V4_32, other.getDataFormat(VertexFormat::DT_DIFFUSE) );
	EXPECT_FALSE( other == vf );
	other.addTransformedPosition( VertexFormat::DF_V4_32 );
	EXPECT_EQ( VertexFormat::DF_V4_32, other.getDataFormat(VertexFormat::DT_POSITIONT) );
	// The transformed position has its own slot, so adding it leaves the untransformed position
	// unchanged.
	EXPECT_EQ( VertexFormat::DF_V3_32, other.getDataFormat(VertexFormat::DT_POSITION) );
}

TEST( VertexFormat, TextureCoordinateSetsFillInOrder )
{
	VertexFormat vf;
	const VertexFormat::DataFormat forms[] = { VertexFormat::DF_V2_32, VertexFormat::DF_V2_16, VertexFormat::DF_V3_32, VertexFormat::DF_S_32 };
	for ( VertexFormat::DataFormat df : forms )
		vf.addTextureCoordinate( df );
	const VertexFormat full = vf;
	// All four texture coordinate slots are full, so a fifth is dropped and the format compares
	// equal to the full one.
	vf.addTextureCoordinate( VertexFormat::DF_V4_32 );
	EXPECT_TRUE( vf == full );
	for ( int i = 0 ; i < 4 ; ++i )
		EXPECT_EQ( forms[i], vf.getDataFormat(VertexFormat::DataType(VertexFormat::DT_TEX0 + i)) );
	EXPECT_EQ( VertexFormat::DF_NONE, vf.getDataFormat(VertexFormat::DT_TANGENT) );
	EXPECT_EQ( VertexFormat::DF_NONE, vf.getDataFormat(VertexFormat::DT_SPECULAR) );
}

TEST( VertexFormat, ItemsWriteAndReadBack )
{
	struct Case
	{
		VertexFormat::DataFormat df;
		math::float4 in;
		Bytes bytes;
		math::float4 readBack;
	};
	const Case cases[] = {
		// integers are stored unsigned and read signed: 255 comes back as -1
		{ VertexFormat::DF_V4_8, {255, 128, 0, 255}, {255, 128, 0, 255}, {-1, -128, 0, -1} },
		{ VertexFormat::DF_V4_8, {1.9f, 256, 257, -1}, {1, 0, 1, 255}, {1, 0, 1, -1} },
		{ VertexFormat::DF_V2_16, {-1, 40000, 9, 9}, {0xFF, 0xFF, 0x40, 0x9C}, {-1, -25536, 0, 0} },
		{ VertexFormat::DF_S_16, {-2.7f, 5, 5, 5}, {0xFE, 0xFF}, {-2, 0, 0, 0} },
		{ VertexFormat::DF_V3_8, {1, 2, 3, 4}, {1, 2, 3}, {1, 2, 3, 0} },
		{ VertexFormat::DF_V4_5, {31, 1, 33, 1}, {0x3F, 0x84}, {31, 1, 1, 1} },
		{ VertexFormat::DF_V4_5, {32, 2, 0, 0}, {0x40, 0x00}, {0, 2, 0, 0} },
		{ VertexFormat::DF_V2_16F, {1.5f, -2, 7, 7}, {0x00, 0x3E, 0x00, 0xC0}, {1.5f, -2, 0, 0} },
	};
	for ( const Case& c : cases )
	{
		// Two guard bytes past the item must keep 0xCD, which shows setData writes exactly the
		// form's size.
		Bytes out( c.bytes.size() + 2, 0xCD );
		VertexFormat::setData( c.df, out.data(), c.in );
		EXPECT_EQ( c.bytes, Bytes(out.begin(), out.end() - 2) ) << "form " << c.df;
		EXPECT_EQ( 0xCD, out[c.bytes.size()] ) << "form " << c.df;
		math::float4 back( 9, 9, 9, 9 );
		VertexFormat::getData( c.df, c.bytes.data(), &back );
		EXPECT_EQ( c.readBack, back ) << "form " << c.df;
	}
}

TEST( VertexFormat, CopyDataConverts )
{
	// float colours to bytes; 1.0 stays 1
	const float colors[8] = { 255, 128, 0, 255,  1, 1, 1, 1 };
	Bytes out( 8, 0 );
	// The copy takes destination, destination pitch and form, then source, source pitch and form,
	// then the count; floats become bytes without scaling, so 1.0 becomes 1.
	VertexFormat::copyData( out.data(), 4, VertexFormat::DF_V4_8, colors, 16, VertexFormat::DF_V4_32, 2 );
	EXPECT_EQ( Bytes({255, 128, 0, 255, 1, 1, 1, 1}), out );

	// two floats to four: z and w are 0
	const float pairs[2] = { 3, 4 };
	float wide[4] = { 9, 9, 9, 9 };
	VertexFormat::copyData( wide, 16, VertexFormat::DF_V4_32, pairs, 8, VertexFormat::DF_V2_32, 1 );
	EXPECT_EQ( math::float4(3, 4, 0, 0), math::float4(wide[0], wide[1], wide[2], wide[3]) );

	// the same form with other pitches copies item by item and leaves the gaps alone
	const Bytes packed = { 1, 2, 3, 4, 5, 6 };
	Bytes strided( 12, 0xCD );
	// Each 2-byte item lands at a 4-byte pitch, and the two bytes between items keep their 0xCD.
	VertexFormat::copyData( strided.data(), 4, VertexFormat::DF_V2_8, packed.data(), 2, VertexFormat::DF_V2_8, 3 );
	EXPECT_EQ( Bytes({1, 2, 0xCD, 0xCD, 3, 4, 0xCD, 0xCD, 5, 6, 0xCD, 0xCD}), strided );
}


} // namespace
