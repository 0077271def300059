/*
 * Maps domain names to types and parameter counts, and draws random two-component values from a
 * typed set of up to nine parameters. The table TYPES gives name and parameter count by type
 * index; getRandomFloat2 reads the parameters as scalars, 3D vectors or 2D vectors depending on
 * the type and hands them to RandomUtil. For 3D shapes only x and y of the drawn point are
 * returned.
 */
#include <math/Domain.h>
#include <math/RandomUtil.h>
#include <cstring>


namespace math
{


namespace
{


struct TypeInfo
{
	const char*	name;
	int			parameters;
};

// Indexed by DomainType, so its order must match the enum; DOMAIN_UNKNOWN sets its size and has no
// row.
const TypeInfo TYPES[Domain::DOMAIN_UNKNOWN] =
{
	{ "NONE", 0 },
	{ "CONSTANT", 1 },
	{ "RANGE", 2 },
	{ "POINT", 3 },
	{ "SPHERE", 5 },
	{ "LINE", 6 },
	{ "BOX", 6 },
	{ "CYLINDER", 8 },
	{ "DISK", 8 },
	{ "RECTANGLE", 9 },
	{ "TRIANGLE", 9 },
	{ "POINT_2D", 2 },
	{ "CIRCLE_2D", 4 },
	{ "LINE_2D", 4 },
	{ "BOX_2D", 4 },
	{ "RECTANGLE_2D", 6 },
	{ "TRIANGLE_2D", 6 },
};


} // namespace


Domain::Domain() :
	m_type( DOMAIN_NONE )
{
	for ( float& p : m_params )
		p = 0.f;
}

Domain::DomainType Domain::toDomainType( const char* name )
{
	if ( name )
	{
		// The comparison is exact and case-sensitive, and the first matching row wins; a null name
		// gives DOMAIN_UNKNOWN.
		for ( int i = 0 ; i < DOMAIN_UNKNOWN ; ++i )
			if ( std::strcmp(name, TYPES[i].name) == 0 )
				return DomainType( i );
	}
	return DOMAIN_UNKNOWN;
}

int Domain::getParameterCount( DomainType type )
{
	// The range check keeps NONE, UNKNOWN and stored values outside the enum from reading past the
	// table.
	return (type > DOMAIN_NONE && type < DOMAIN_UNKNOWN) ? TYPES[type].parameters : 0;
}

void Domain::setType( DomainType type )
{
	m_type = type;
}

void Domain::setParameter( int i, float value )
{
	if ( i >= 0 && i < MAX_PARAMETERS )
		m_params[i] = value;
}

float2 Domain::getRandomFloat2() const
{
	const float* p = m_params;
	// All nine parameters are read as three 3D vectors up front; a type reads only those it uses.
	const float3 a( p[0], p[1], p[2] );
	const float3 b( p[3], p[4], p[5] );
	const float3 c( p[6], p[7], p[8] );
	switch ( m_type )
	{
	// CONSTANT and RANGE put their scalar in x and leave y at 0, which getRandomFloat reads.
	case DOMAIN_CONSTANT:		return float2( p[0], 0.f );
	case DOMAIN_RANGE:			return float2( RandomUtil::getRandom(p[0], p[1]), 0.f );
	case DOMAIN_POINT:			return float2( p[0], p[1] );
	// p[3] and p[4] are the radii handed to getPointInSphere; the offset is added to the center a.
	case DOMAIN_SPHERE:			return a.xy() + RandomUtil::getPointInSphere(p[3], p[4]).xy();
	case DOMAIN_LINE:			return RandomUtil::getPointOnLine(a, b).xy();
	case DOMAIN_BOX:			return RandomUtil::getPointInBox(a, b).xy();
	case DOMAIN_CYLINDER:		return RandomUtil::getPointInCylinder(a, b, p[6], p[7]).xy();
	case DOMAIN_DISK:			return RandomUtil::getPointOnDisk(a, b, p[6], p[7]).xy();
	case DOMAIN_RECTANGLE:		return RandomUtil::getPointOnRectangle(a, b, c).xy();
	case DOMAIN_TRIANGLE:		return RandomUtil::getPointOnTriangle(a, b, c).xy();
	case DOMAIN_POINT_2D:		return float2( p[0], p[1] );
	case DOMAIN_CIRCLE_2D:		return RandomUtil::getPointOnDisk( float2(p[0], p[1]), p[2], p[3] );
	case DOMAIN_LINE_2D:		return RandomUtil::getPointOnLine( float2(p[0], p[1]), float2(p[2], p[3]) );
	case DOMAIN_BOX_2D:			return RandomUtil::getPointInBox( float2(p[0], p[1]), float2(p[2], p[3]) );
	case DOMAIN_RECTANGLE_2D:	return RandomUtil::getPointOnRectangle( float2(p[0], p[1]), float2(p[2], p[3]), float2(p[4], p[5]) );
	case DOMAIN_TRIANGLE_2D:	return RandomUtil::getPointOnTriangle( float2(p[0], p[1]), float2(p[2], p[3]), float2(p[4], p[5]) );
	// NONE, UNKNOWN and any other stored value give the origin.
	default:					return float2( 0.f, 0.f );
	}
}

float Domain::getRandomFloat() const
{
	return getRandomFloat2().x;
}


} // math
