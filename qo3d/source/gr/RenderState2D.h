#ifndef _GR_RENDERSTATE2D_H
#define _GR_RENDERSTATE2D_H


#include <gr/Rect.h>
#include <math/float2.h>


namespace gr
{


/**
 * Two-dimensional drawing state of a context, handed out whole and changed
 * field by field in place. The fields from firstFlag to level belong to the
 * batcher, which only compares them.
 */
class RenderState2D
{
public:
	/** Clip applied when two-dimensional drawing reaches the screen. */
	Rect			clipRect;

	/** 2x2 rotation row by row; an angle a is stored as (cos a, sin a, -sin a, cos a). */
	float			r00;
	float			r01;
	float			r10;
	float			r11;

	/** Added after the rotation, in pixels. */
	math::float2	translation;

	/** Multiplies the translated point, about the screen's top-left corner. */
	math::float2	scale;

	/** Centre of the rotation, relative to where the item is drawn. */
	math::float2	pivot;

	/** Read by no drawing operation. */
	math::float2	spare;

	bool			firstFlag;
	int				firstCode;
	int				secondCode;
	bool			secondFlag;
	int				thirdCode;
	float			level;

	/** Opacity of two-dimensional drawing. */
	float			alphaFactor;

	/** The angle the rotation was made from; images ignore rotation and pivot when it is exactly 0. */
	float			rotationAngle;

	/** The defaults the game writes: no clip, no rotation, translation or scale, full opacity. */
	RenderState2D();

	/** Screen point of the point (px, py), measured from the item's top-left corner, of an item placed at (x, y). */
	math::float2	transformPoint( float x, float y, float px, float py ) const;
};


} // gr


#endif // _GR_RENDERSTATE2D_H
