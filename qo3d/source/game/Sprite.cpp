/*
 * The sprite keeps its rectangle and pivot on the sheet, and computes the texture coordinates of
 * its corners when the sheet's image has a texture. Drawing goes back to the sheet, which does the
 * anchoring and the image calls.
 */
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Image.h>
#include <gr/Texture.h>


namespace game
{


Sprite::Sprite( SpriteSheet* sheet, int x, int y, int width, int height, int pivotX, int pivotY ) :
	m_sheet( sheet ),
	m_x( (short)x ),
	m_y( (short)y ),
	m_width( (short)width ),
	m_height( (short)height ),
	m_pivotX( (short)pivotX ),
	m_pivotY( (short)pivotY )
{
	// The corners stay zero when there is no sheet, image or texture. The sheet then draws from
	// the image by pixel rectangle instead.
	for ( math::float2& corner : m_corners )
		corner = math::float2( 0.f, 0.f );

	gr::Image* image = sheet ? sheet->getImage() : nullptr;
	gr::Texture* texture = image ? image->getTexture() : nullptr;
	if ( !texture )
		return;

	// a power-of-two texture can be larger than the image on it
	const float tw = (float)texture->width();
	const float th = (float)texture->height();
	// Coordinates are fractions of the texture size. For x 32 and width 16 on a 256-wide texture,
	// left is 0.125 and right is 0.1875.
	const float left = m_x / tw;
	const float top = m_y / th;
	const float right = (m_x + m_width) / tw;
	const float bottom = (m_y + m_height) / th;
	m_corners[0] = math::float2( left, top );
	m_corners[1] = math::float2( right, top );
	m_corners[2] = math::float2( left, bottom );
	m_corners[3] = math::float2( right, bottom );
}

Sprite::~Sprite()
{
}

void Sprite::draw( gr::Context* context, float x, float y, Anchor anchor ) const
{
	// Once its sheet has let it go, the sprite draws nothing.
	if ( m_sheet )
		m_sheet->drawSprite( context, this, x, y, (float)m_width, (float)m_height, anchor );
}

void Sprite::draw( gr::Context* context, float x, float y, float width, float height, Anchor anchor ) const
{
	if ( m_sheet )
		m_sheet->drawSprite( context, this, x, y, width, height, anchor );
}


} // game
