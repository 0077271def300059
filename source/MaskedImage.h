#ifndef _MASKEDIMAGE_H
#define _MASKEDIMAGE_H


#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float4.h>


namespace game {
class Sprite;}

namespace gr {
class Context;
class Image;
class Shader;}


/**
 * Images cut out by the shape of a sprite: a base image laid in the drawing plane,
 * shown only where a mask sprite is opaque. Quads are queued with add() in clip
 * space, from the context's current two-dimensional drawing state, and drawn
 * together by render() with one primitive and the two-texture shader.
 *
 * One queue is drawn with one pair of textures: when a quad brings another base
 * image or another mask sheet, the quads queued so far are drawn first.
 */
class MaskedImage :
	public lang::Object
{
public:
	/** Makes the two-texture shader the context's platform asks for; none on other platforms. */
	explicit MaskedImage( gr::Context* context );
	~MaskedImage() override;

	/**
	 * Queues the base image cut out by the mask sprite, the sprite's pivot on (x, y)
	 * in the coordinates the drawing state maps to pixels. A quad wholly off the
	 * screen is dropped. A null image or sprite queues nothing.
	 */
	void	add( float x, float y, gr::Image* image, game::Sprite* mask );

	/** Draws and empties the queue; nothing happens when it is empty. */
	void	render();

	/** Vertices queued and not yet drawn; six a quad. */
	int		queuedVertices() const			{return m_positions.size();}

	/** Clip-space position of a queued vertex. */
	const math::float4&	queuedPosition( int i ) const	{return m_positions[i];}

	MaskedImage( const MaskedImage& ) = delete;
	MaskedImage& operator=( const MaskedImage& ) = delete;

private:
	gr::Context*				m_context;
	lang::Ptr<gr::Shader>		m_shader;
	gr::Image*					m_baseImage;
	gr::Image*					m_maskImage;
	lang::Array<math::float4>	m_positions;
	lang::Array<math::float4>	m_baseCoords;
	lang::Array<math::float4>	m_maskCoords;

	void	forget();
};


#endif // _MASKEDIMAGE_H
