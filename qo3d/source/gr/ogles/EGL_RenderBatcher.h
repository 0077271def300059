#ifndef _GR_EGL_RENDERBATCHER_H
#define _GR_EGL_RENDERBATCHER_H


#include <gr/RenderState2D.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3.h>
#include <math/float4.h>


namespace gr
{


class Context;
class Image;
class Shader;


/**
 * Collects the lines, filled rectangles and image quads of two-dimensional
 * drawing into one vertex list and draws them with a single primitive draw for
 * as long as kind, shader, image, line width, clip and the compared parts of
 * the two-dimensional state stay the same.
 */
class EGL_RenderBatcher
{
public:
	/** The kind of element: a line (2 vertices), a filled rectangle or an image quad (4 corners each). */
	enum Type
	{
		TYPE_LINE,
		TYPE_RECT,
		TYPE_IMAGE,
	};

	explicit EGL_RenderBatcher( Context* context );
	~EGL_RenderBatcher();

	/**
	 * Hands over one element, drawing the batch first when the element does not
	 * match it. Positions, texture coordinates and colours point to 2 entries for
	 * a line and 4 corners otherwise; texture coordinates, colours and image may
	 * be null, the shader may not.
	 */
	void	render( Type type, Shader* shader, const math::float3* positions,
				const math::float2* texcoords, const math::float4* colors, Image* image, int lineWidth );

	/** Appends the element without checking whether the batch must be drawn first. */
	void	add( Type type, Shader* shader, const math::float3* positions,
				const math::float2* texcoords, const math::float4* colors, Image* image, int lineWidth );

	/** Draws the batch and empties it; does nothing while the batcher itself is drawing. */
	void	flush();

	/** Empties the batch without drawing it. */
	void	reset();

	/** The image of the batch, if any. */
	Image*	getImage() const		{return m_image;}

	/** Number of vertices held. */
	int		vertices() const		{return m_positions.size();}

private:
	RenderState2D				m_state;
	Type						m_type;
	Context*					m_context;
	lang::Ptr<Image>			m_image;
	lang::Ptr<Shader>			m_shader;
	int							m_lineWidth;
	lang::Array<math::float3>	m_positions;
	lang::Array<math::float2>	m_texcoords;
	lang::Array<math::float4>	m_colors;
	bool						m_flushEnabled;

	bool	matches( Type type, Shader* shader, Image* image, int lineWidth ) const;
	void	draw();

	EGL_RenderBatcher( const EGL_RenderBatcher& ) = delete;
	EGL_RenderBatcher& operator=( const EGL_RenderBatcher& ) = delete;
};


} // gr


#endif // _GR_EGL_RENDERBATCHER_H
