/*
 * Draws base images masked by sprites, batched as clip-space triangles. add reads the context's 2D
 * render state, transforms the mask sprite's four corners and drops quads that lie wholly off the
 * screen. It flushes the queue when the texture pair changes, then appends six vertices across
 * three parallel arrays: position, base-image coordinate and mask-sheet coordinate. render uploads
 * them to a dynamic primitive, binds both textures and draws each shader pass; forget then empties
 * the arrays and clears the image pair.
 */
#include "MaskedImage.h"
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <io/PathName.h>
#include <lang/String.h>


namespace
{
	const int	CORNERS_PER_QUAD = 6;

	// Two triangles over the corners (0,0) (w,0) (0,h) (w,h), by corner number.
	const int	TRIANGLE_CORNERS[CORNERS_PER_QUAD] = {0, 1, 2, 2, 1, 3};
}


MaskedImage::MaskedImage( gr::Context* context ) :
	m_context( context ),
	m_baseImage( nullptr ),
	m_maskImage( nullptr )
{
	const char* shaderName = nullptr;
	// Platforms outside these cases get no shader, so render discards whatever is queued.
	switch ( static_cast<int>(context->platform()) )
	{
	case 1:
	case 6:
		shaderName = "sprite-straightalpha";
		break;
	case 5:
	case 7:
		shaderName = "2d-sprite-alpha-masked";
		break;
	default:
		break;
	}
	if ( shaderName )
	{
		io::PathName path( context->shaderPath(), shaderName );
		m_shader = context->createShader( path.toString(), 0 );
	}
}

MaskedImage::~MaskedImage()
{
}

void MaskedImage::add( float x, float y, gr::Image* image, game::Sprite* mask )
{
	if ( !image || !mask || !mask->getSheet() || !mask->getSheet()->getImage() )
		return;

	const gr::RenderState2D& rs = m_context->getRenderState2D();
	const float m00 = rs.r00, m10 = rs.r01, m01 = rs.r10, m11 = rs.r11;
	const float tx = rs.translation.x, ty = rs.translation.y;
	const float sx = rs.scale.x, sy = rs.scale.y;
	const float px = rs.pivot.x, py = rs.pivot.y;

	const float w = static_cast<float>( mask->getWidth() );
	const float h = static_cast<float>( mask->getHeight() );
	const float pivotX = static_cast<float>( mask->getPivotX() );
	const float pivotY = static_cast<float>( mask->getPivotY() );
	const float x0 = x - pivotX;
	const float y0 = y - pivotY;

	const float cornerU[4] = {0.f, w, 0.f, w};
	const float cornerV[4] = {0.f, 0.f, h, h};
	float ox[4], oy[4], clipX[4], clipY[4];
	const float screenW = static_cast<float>( m_context->width() );
	const float screenH = static_cast<float>( m_context->height() );
	for ( int c = 0; c < 4; ++c )
	{
		// Each corner is offset from the render state's pivot and turned by its rotation; with no
		// rotation and a pivot at 0, ox equals cornerU.
		ox[c] = m00*(cornerU[c] - px) + m01*(cornerV[c] - py);
		oy[c] = m10*(cornerU[c] - px) + m11*(cornerV[c] - py);
		// Pixels map to clip space with y flipped: with screenW 800 and sx 1, pixel 0 gives -1 and
		// pixel 400 gives 0; on y, pixel 0 gives +1.
		clipX[c] = (x0 + px + tx + ox[c]) * ((sx + sx) / screenW) - 1.f;
		clipY[c] = (y0 + py + ty + oy[c]) * ((sy * -2.f) / screenH) + 1.f;
	}

	float minX = clipX[0], maxX = clipX[0], minY = clipY[0], maxY = clipY[0];
	for ( int c = 1; c < 4; ++c )
	{
		minX = clipX[c] < minX ? clipX[c] : minX;
		maxX = clipX[c] > maxX ? clipX[c] : maxX;
		minY = clipY[c] < minY ? clipY[c] : minY;
		maxY = clipY[c] > maxY ? clipY[c] : maxY;
	}
	// Only a bounding box entirely outside [-1, 1) on some axis is dropped; a partly visible quad
	// is kept whole.
	if ( maxX < -1.f || maxY < -1.f || minX >= 1.f || minY >= 1.f )
		return;

	// The queue is drawn with one pair of textures: quads of another pair must not
	// take the textures of this one.
	gr::Image* maskImage = mask->getSheet()->getImage();
	// Quads queued with the old pair are drawn before the pair is replaced, because render binds
	// only the current pair.
	if ( m_positions.size() > 0 && (image != m_baseImage || maskImage != m_maskImage) )
		render();
	m_baseImage = image;
	m_maskImage = maskImage;

	gr::Texture* maskTexture = maskImage->getTexture();
	// Without a texture the sprite's own size is used, which spans the whole mask.
	const float tw = maskTexture ? static_cast<float>( maskTexture->width() ) : w;
	const float th = maskTexture ? static_cast<float>( maskTexture->height() ) : h;
	const float sheetX = static_cast<float>( mask->getPositionInSheetX() );
	const float sheetY = static_cast<float>( mask->getPositionInSheetY() );
	// Example: a 32-wide sprite at x 64 on a 256-wide sheet samples u from 0.25 to 0.375.
	const float maskLeft = sheetX * (1.f / tw);
	const float maskTop = sheetY * (1.f / th);
	const float maskRight = (sheetX + w) * (1.f / tw);
	const float maskBottom = (sheetY + h) * (1.f / th);
	const float maskU[4] = {maskLeft, maskRight, maskLeft, maskRight};
	const float maskV[4] = {maskTop, maskTop, maskBottom, maskBottom};

	gr::Texture* baseTexture = image->getTexture();
	const float iw = static_cast<float>( image->width() );
	const float ih = static_cast<float>( image->height() );
	const float itw = baseTexture ? static_cast<float>( baseTexture->width() ) : iw;
	const float ith = baseTexture ? static_cast<float>( baseTexture->height() ) : ih;
	// bu equals itw / (iw * iw); for an image filling its texture, 256 wide in 256, this is 1/256,
	// so u is the plane position divided by the image width.
	const float bu = 1.f / ((iw / itw) * iw);
	const float bv = 1.f / ((ih / ith) * ih);
	const float baseX = pivotX + x0;

	for ( int i = 0; i < CORNERS_PER_QUAD; ++i )
	{
		const int c = TRIANGLE_CORNERS[i];
		m_positions.add( math::float4(clipX[c], clipY[c], 0.001f, 1.f) );
		m_baseCoords.add( math::float4((baseX + ox[c]) * bu, (y + oy[c]) * bv, 0.f, 0.f) );
		m_maskCoords.add( math::float4(maskU[c], maskV[c], 0.f, 0.f) );
	}
}

void MaskedImage::render()
{
	const int count = m_positions.size();
	if ( count == 0 )
		return;
	if ( !m_shader )
	{
		// Without the two-texture shader there is nothing to draw the queue with.
		forget();
		return;
	}

	// begin returns the number of passes drawn below.
	const int passes = m_shader->begin();

	gr::VertexFormat format;
	format.addPosition( gr::VertexFormat::DF_V3_32 );
	format.addTextureCoordinate( gr::VertexFormat::DF_V2_32 );
	format.addTextureCoordinate( gr::VertexFormat::DF_V2_32 );
	gr::Primitive* primitive = m_context->getDynamicPrimitive( gr::Primitive::PRIM_TRI, format, count, 0 );
	{
		// The lock's scope ends before drawing, so the vertices are written and released first.
		gr::ContextObject::Lock lock( primitive, gr::ContextObject::LOCK_WRITE );
		primitive->setVertexPositions( 0, m_positions.begin(), count );
		primitive->setVertexTextureCoordinates( 0, 0, m_baseCoords.begin(), count );
		primitive->setVertexTextureCoordinates( 1, 0, m_maskCoords.begin(), count );
		primitive->setVertexRangeBegin( 0 );
		primitive->setVertexRangeEnd( count );
	}

	// Set before PROJTM is read, so the shader gets the orthographic projection.
	m_context->setOrthographicProjection();
	m_shader->setTexture( "BASEMAP", m_baseImage->getTexture() );
	m_shader->setTexture( "BASEMAP1", m_maskImage->getTexture() );
	m_shader->setFloat( "ALPHA_FACTOR", m_context->getRenderState2D().alphaFactor );
	m_shader->setMatrix( "PROJTM", m_context->projectionTransform() );

	primitive->setShader( m_shader );
	// Positions are already in clip space, so world and view are identity.
	const math::float4x4 identity( 1.f );
	m_shader->setMatrix( gr::Shader::PARAM_WORLDTM, identity );
	m_shader->setMatrix( gr::Shader::PARAM_VIEWTM, identity );
	for ( int p = 0; p < passes; ++p )
	{
		m_shader->beginPass( p );
		primitive->render();
		m_shader->endPass();
	}
	m_shader->end();

	// Clearing the image pair as well means the next add starts a fresh batch without flushing.
	forget();
}

void MaskedImage::forget()
{
	m_positions.resize( 0 );
	m_baseCoords.resize( 0 );
	m_maskCoords.resize( 0 );
	m_baseImage = nullptr;
	m_maskImage = nullptr;
}
