/*
 * Checks the layout and arithmetic of math::float3x3, float3x4 and float4x4: packed row-major
 * storage, products applied right to left, and the axis-angle, orthonormal-basis,
 * rotation-with-translation and perspective-projection helpers. rows3 and rows4 build matrices
 * from row-major lists, so expected results can be written as worked out by hand. expectNear
 * compares vectors element by element within a tolerance, for results that pass through sine and
 * cosine.
 */
#include <lang/Math.h>
#include <math/float3x3.h>
#include <math/float3x4.h>
#include <math/float4x4.h>
#include <gtest/gtest.h>


namespace
{


void expectNear( const math::float3& expected, const math::float3& actual, float tol = 1e-6f )
{
	EXPECT_NEAR( expected.x, actual.x, tol );
	EXPECT_NEAR( expected.y, actual.y, tol );
	EXPECT_NEAR( expected.z, actual.z, tol );
}

math::float3x3 rows3( const float (&e)[9] )
{
	math::float3x3 m;
	for ( int i = 0 ; i < 9 ; ++i )
		m.m[i/3][i%3] = e[i];
	return m;
}

math::float4x4 rows4( const float (&e)[16] )
{
	math::float4x4 m;
	for ( int i = 0 ; i < 16 ; ++i )
		m.m[i/4][i%4] = e[i];
	return m;
}


TEST( Matrices, AreRowMajorPackedFloats )
{
	static_assert( sizeof(math::float3x3) == 9*sizeof(float), "float3x3 packing" );
	static_assert( sizeof(math::float3x4) == 12*sizeof(float), "float3x4 packing" );
	static_assert( sizeof(math::float4x4) == 16*sizeof(float), "float4x4 packing" );
	math::float3x4 m( 0.f );
	m(1, 3) = 5;
	// Element (1, 3) at float offset 1·4 + 3 = 7 shows rows of four stored one after another.
	EXPECT_EQ( 5.f, reinterpret_cast<const float*>(&m)[1*4 + 3] );
}

TEST( Matrices, ProductsMultiplyRowsByColumns )
{
	// products worked out by hand
	const math::float3x3 a = rows3( {1, 2, 3,  4, 5, 6,  7, 8, 10} );
	const math::float3x3 b = rows3( {2, 0, 1,  1, 3, 0,  0, 1, 4} );
	// The first row of a·b is 1·2+2·1+3·0 = 4, 1·0+2·3+3·1 = 9 and 1·1+2·0+3·4 = 13; b·a starts
	// 2·1+0·4+1·7 = 9.
	EXPECT_EQ( rows3({4, 9, 13,  13, 21, 28,  22, 34, 47}), a * b );
	EXPECT_EQ( rows3({9, 12, 16,  13, 17, 21,  32, 37, 46}), b * a );
	// Each row dotted with (1,2,3): 1+4+9 = 14, 4+10+18 = 32, 7+16+30 = 53.
	EXPECT_EQ( math::float3(14, 32, 53), a * math::float3(1, 2, 3) );

	const math::float4x4 p = rows4( {1, 0, 2, 0,  0, 1, 0, 3,  1, 1, 1, 1,  0, 0, 0, 2} );
	const math::float4x4 q = rows4( {2, 1, 0, 0,  0, 1, 0, 1,  1, 0, 1, 0,  0, 2, 0, 1} );
	EXPECT_EQ( rows4({4, 1, 2, 0,  0, 7, 0, 4,  3, 4, 1, 2,  0, 4, 0, 2}), p * q );
	// The rows give 1+6 = 7, 2+12 = 14, 1+2+3+4 = 10 and 2·4 = 8.
	EXPECT_EQ( math::float4(7, 14, 10, 8), p * math::float4(1, 2, 3, 4) );
	EXPECT_EQ( p.transform(math::float4(1, 2, 3, 4)), p * math::float4(1, 2, 3, 4) );
}

TEST( Matrices, ProductAppliesRightFactorFirst )
{
	math::float4x4 scale( 2.f );
	// Diagonal 2 everywhere except w, so points stay points.
	scale(3, 3) = 1;
	// A zero-angle rotation is the identity, leaving a pure translation by (1,2,3).
	const math::float4x4 move( math::float3x3(math::float3(0, 0, 1), 0.f), math::float3(1, 2, 3) );
	const math::float4 p( 1, 1, 1, 1 );
	// The right factor acts first: scaled to (2,2,2) and then moved, p gives (3,4,5); moved to
	// (2,3,4) and then scaled, it gives (4,6,8).
	EXPECT_EQ( math::float4(3, 4, 5, 1), (move * scale) * p );
	EXPECT_EQ( math::float4(4, 6, 8, 1), (scale * move) * p );
}

TEST( Matrices, DiagonalConstructors )
{
	const math::float4x4 id4( 1.f );
	const math::float3x4 id34( 1.f );
	for ( int i = 0 ; i < 4 ; ++i )
		for ( int j = 0 ; j < 4 ; ++j )
		{
			EXPECT_EQ( i == j ? 1.f : 0.f, id4(i, j) );
			if ( i < 3 )
			{
				EXPECT_EQ( i == j ? 1.f : 0.f, id34(i, j) );
			}
		}
	// The diagonal value also fills the last element.
	EXPECT_EQ( 3.f, math::float4x4(3.f)(3, 3) );
	math::float3 out;
	id34.transform( math::float3(4, 5, 6), &out );
	EXPECT_EQ( math::float3(4, 5, 6), out );
}

TEST( Matrices, AxisAngleRotation )
{
	struct Case { math::float3 axis; float angle; math::float3 in; math::float3 out; };
	const float pi = lang::Math::PI;
	const Case cases[] = {
		{ {0, 0, 1}, pi/2, {1, 0, 0}, {0, 1, 0} },
		{ {0, 0, 2}, pi/2, {1, 0, 0}, {0, 1, 0} },	// the axis need not be unit length
		{ {0, 0, 1}, -pi/2, {1, 0, 0}, {0, -1, 0} },
		{ {1, 0, 0}, pi/2, {0, 1, 0}, {0, 0, 1} },
		{ {0, 1, 0}, pi/2, {0, 0, 1}, {1, 0, 0} },
		{ {0, 0, 1}, pi, {1, 2, 3}, {-1, -2, 3} },
		// a third of a turn about the diagonal cycles the axes
		{ {1, 1, 1}, 2*pi/3, {1, 0, 0}, {0, 1, 0} },
	};
	for ( const Case& c : cases )
		expectNear( c.out, math::float3x3(c.axis, c.angle) * c.in );

	const math::float3x3 r1( math::float3(0, 0, 1), pi/2 );
	const math::float3x3 r2( math::float3(0, 0, 2), pi/2 );
	for ( int i = 0 ; i < 3 ; ++i )
		expectNear( r1.getRow(i), r2.getRow(i) );
}

TEST( Matrices, OrthonormalBasisFromZ )
{
	math::float3x3 b;
	b.generateOrthonormalBasisFromZ( math::float3(0, 0, 1) );
	// For z along +z the basis is the identity.
	EXPECT_EQ( math::float3x3(math::float3(1, 0, 0), 0.f), b );

	// (0, 1, 0) is parallel to the reference vector, so the X axis is tried next
	b.generateOrthonormalBasisFromZ( math::float3(0, 1, 0) );
	expectNear( math::float3(0, 0, 1), b.getColumn(0) );
	expectNear( math::float3(1, 0, 0), b.getColumn(1) );
	expectNear( math::float3(0, 1, 0), b.getColumn(2) );

	// an arbitrary unit z gives a right-handed orthonormal basis with z kept as given
	const math::float3 z = math::normalize0( math::float3(1, -2, 3) );
	b.generateOrthonormalBasisFromZ( z, math::float3(0, 0, 1) );
	const math::float3 x = b.getColumn(0), y = b.getColumn(1);
	// z is stored exactly as given, not recomputed.
	EXPECT_EQ( z, b.getColumn(2) );
	EXPECT_NEAR( 1.f, x.length(), 1e-6f );
	EXPECT_NEAR( 1.f, y.length(), 1e-6f );
	EXPECT_NEAR( 0.f, math::dot(x, y), 1e-6f );
	EXPECT_NEAR( 0.f, math::dot(x, z), 1e-6f );
	expectNear( z, math::cross(x, y) );

	// no candidate passes for a zero z: the basis stays finite
	b.generateOrthonormalBasisFromZ( math::float3(0, 0, 0) );
	EXPECT_EQ( math::float3(0, 0, 0), b.getColumn(0) );
}

TEST( Matrices, RotationWithTranslation )
{
	const math::float3x3 r( math::float3(0, 0, 1), lang::Math::PI/2 );
	const math::float3 t( 10, 20, 30 );
	const math::float3 p( 1, 2, 3 );
	const math::float3 expected( 8, 21, 33 );	// R·p = (-2, 1, 3)

	// The translation sits in the last column, so w stays 1 and adds t to the rotated point.
	const math::float4 q = math::float4x4( r, t ) * math::float4( p, 1 );
	expectNear( expected, q.xyz(), 1e-5f );
	EXPECT_EQ( 1.f, q.w );

	math::float3x4 m( 0.f );
	for ( int i = 0 ; i < 3 ; ++i )
		m.setColumn( i, r.getColumn(i) );
	m.setColumn( 3, t );
	math::float3 out;
	m.transform( p, &out );
	expectNear( expected, out, 1e-5f );
	// rotate applies only the 3x3 part, leaving the translation out.
	expectNear( math::float3(-2, 1, 3), m.rotate(p), 1e-5f );
}

TEST( Matrices, PerspectiveProjection )
{
	math::float4x4 m;
	m.setPerspectiveProjection( lang::Math::PI/2, 1, 101, 2 );
	// With a field of view of π/2, near 1, far 101 and aspect 2: m(0,0) = 1/tan(π/4) = 1, m(1,1) =
	// 2, m(2,2) = 101/100 = 1.01, m(2,3) = −1·101/100 = −1.01, and the row (0,0,1,0) copies z into
	// w.
	const float expected[16] = { 1, 0, 0, 0,  0, 2, 0, 0,  0, 0, 1.01f, -1.01f,  0, 0, 1, 0 };
	for ( int i = 0 ; i < 16 ; ++i )
		EXPECT_NEAR( expected[i], m.m[i/4][i%4], 1e-6f ) << "element " << i;

	math::float4x4 neg;
	neg.setPerspectiveProjection( -lang::Math::PI/2, 1, 101, 2 );
	// A negative field of view gives the same matrix.
	EXPECT_EQ( m, neg );

	// depth 0 at the near plane and 1 at the far plane, w equal to z
	m.setPerspectiveProjection( 1.2f, 2, 50, 1.5f );
	const math::float4 atNear = m * math::float4( 0, 0, 2, 1 );
	const math::float4 atFar = m * math::float4( 0, 0, 50, 1 );
	EXPECT_NEAR( 0.f, atNear.z / atNear.w, 1e-6f );
	EXPECT_NEAR( 1.f, atFar.z / atFar.w, 1e-6f );
	EXPECT_EQ( 50.f, atFar.w );
	// The y scale is the x scale times the aspect ratio.
	EXPECT_NEAR( m(0, 0) * 1.5f, m(1, 1), 1e-5f );
}


} // namespace
