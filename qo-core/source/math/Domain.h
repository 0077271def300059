#ifndef _MATH_DOMAIN_H
#define _MATH_DOMAIN_H


#include <math/float2.h>


namespace math
{


/**
 * A named shape, constant or range with up to nine parameters, from which
 * two-component values are drawn. Three-dimensional shapes are sampled in
 * full and give the x and y of the point.
 */
class Domain
{
public:
	enum DomainType : int
	{
		DOMAIN_NONE,
		DOMAIN_CONSTANT,
		DOMAIN_RANGE,
		DOMAIN_POINT,
		DOMAIN_SPHERE,
		DOMAIN_LINE,
		DOMAIN_BOX,
		DOMAIN_CYLINDER,
		DOMAIN_DISK,
		DOMAIN_RECTANGLE,
		DOMAIN_TRIANGLE,
		DOMAIN_POINT_2D,
		DOMAIN_CIRCLE_2D,
		DOMAIN_LINE_2D,
		DOMAIN_BOX_2D,
		DOMAIN_RECTANGLE_2D,
		DOMAIN_TRIANGLE_2D,
		/** Any name that is none of the above. */
		DOMAIN_UNKNOWN
	};

	static const int	MAX_PARAMETERS = 9;

	/** Type NONE, every parameter 0. */
	Domain();

	/** The type whose name equals the text exactly, else DOMAIN_UNKNOWN. */
	static DomainType	toDomainType( const char* name );

	/** Parameters the type reads; 0 for NONE and for values outside the named types. */
	static int			getParameterCount( DomainType type );

	/** Sets the type and keeps the parameters. */
	void	setType( DomainType type );

	/** Sets parameter i; an index outside 0 to 8 changes nothing. */
	void	setParameter( int i, float value );

	DomainType	type() const						{return m_type;}

	/** Parameter i; 0 for an index outside 0 to 8. */
	float		getParameter( int i ) const			{return i >= 0 && i < MAX_PARAMETERS ? m_params[i] : 0.0f;}

	float2	getRandomFloat2() const;

	/** The x of getRandomFloat2. */
	float	getRandomFloat() const;

private:
	float		m_params[MAX_PARAMETERS];
	DomainType	m_type;
};


} // math


#endif // _MATH_DOMAIN_H
