/*
 * Collects two-dimensional elements into position, texture-coordinate and colour arrays and draws
 * them all as one dynamic primitive. The first element added to an empty batch fixes its keys:
 * kind, shader, image, line width and the context's current 2D state. render compares each new
 * element with those keys and flushes on any difference before add appends it. flush calls draw,
 * which builds a vertex format from whichever arrays are non-empty, fills a primitive owned by the
 * context and runs it through every pass of the batch shader. reset then empties the batch, and
 * m_flushEnabled turns away flush requests made while draw or reset is running.
 */
#include "EGL_RenderBatcher.h"
#include <gr/Context.h>
#include <gr/ContextObject.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <math/float4x4.h>


namespace gr
{


// Four corners c0 c1 c2 c3 become the triangles c0 c1 c2 and c2 c1 c3.
static const int QUAD_CORNERS[6] = {0, 1, 2, 2, 1, 3};

EGL_RenderBatcher::EGL_RenderBatcher( Context* context ) :
	m_type( TYPE_IMAGE ),
	m_context( context ),
	m_lineWidth( 1 ),
	m_flushEnabled( true )
{
}

EGL_RenderBatcher::~EGL_RenderBatcher()
{
	// Elements still waiting are thrown away here, not drawn.
	reset();
}

void EGL_RenderBatcher::render( Type type, Shader* shader, const math::float3* positions,
	const math::float2* texcoords, const math::float4* colors, Image* image, int lineWidth )
{
	// Counted once per call, before any flush, so every image is counted whether or not it joins
	// the current batch.
	if ( type == TYPE_IMAGE )
		++m_context->statistics.renderedImages;
	// An empty batch takes any element without a flush, and add then adopts that element's keys.
	if ( m_positions.size() > 0 && !matches(type, shader, image, lineWidth) )
		flush();
	add( type, shader, positions, texcoords, colors, image, lineWidth );
}

bool EGL_RenderBatcher::matches( Type type, Shader* shader, Image* image, int lineWidth ) const
{
	const RenderState2D& cur = m_context->getRenderState2D();
	// Line width is compared only for lines, so rectangles and images with different lineWidth
	// values still share a batch. The clip rectangle and the listed state fields are taken from
	// the context now, so a clip change between two calls splits the batch even when shader and
	// image are the same.
	return type == m_type &&
		(type != TYPE_LINE || lineWidth == m_lineWidth) &&
		image == m_image.ptr() &&
		shader == m_shader.ptr() &&
		cur.clipRect == m_state.clipRect &&
		cur.firstFlag == m_state.firstFlag &&
		cur.firstCode == m_state.firstCode &&
		cur.secondCode == m_state.secondCode &&
		cur.secondFlag == m_state.secondFlag &&
		cur.thirdCode == m_state.thirdCode &&
		cur.level == m_state.level &&
		cur.alphaFactor == m_state.alphaFactor;
}

void EGL_RenderBatcher::add( Type type, Shader* shader, const math::float3* positions,
	const math::float2* texcoords, const math::float4* colors, Image* image, int lineWidth )
{
	// Keys are recorded only for the first element. Later elements are taken to match, which
	// render checks but a direct call to add does not.
	if ( m_positions.size() == 0 )
	{
		m_type = type;
		m_shader = shader;
		m_image = image;
		m_lineWidth = lineWidth;
		m_state = m_context->getRenderState2D();
	}

	// A line copies entries 0 and 1 unchanged, giving two vertices per line for PRIM_LINE.
	if ( type == TYPE_LINE )
	{
		for ( int i = 0 ; i < 2 ; ++i )
		{
			m_positions.add( positions[i] );
			if ( texcoords )
				m_texcoords.add( texcoords[i] );
			if ( colors )
				m_colors.add( colors[i] );
		}
		return;
	}

	// Each quad becomes six vertices; for example, three image quads give 18 positions. The
	// texture-coordinate and colour arrays stay parallel to positions only if every element of a
	// batch supplies them, or every element omits them.
	for ( int corner : QUAD_CORNERS )
	{
		m_positions.add( positions[corner] );
		if ( texcoords )
			m_texcoords.add( texcoords[corner] );
		if ( colors )
			m_colors.add( colors[corner] );
	}
}

void EGL_RenderBatcher::flush()
{
	// Also returns when the batch has neither image nor shader, which is how reset leaves an empty
	// batch.
	if ( !m_flushEnabled || (!m_image && !m_shader) )
		return;
	if ( m_type == TYPE_IMAGE )
		++m_context->statistics.renderedImageFlushes;

	// A shader begun while the batch draws, or an image freed by the reset,
	// asks for a flush again: the flag turns those requests into nothing.
	m_flushEnabled = false;
	// reset runs on both paths, so a throwing draw still leaves an empty batch with flushing
	// enabled again, and the exception still reaches the caller.
	try
	{
		draw();
	}
	catch ( ... )
	{
		reset();
		throw;
	}
	reset();
}

void EGL_RenderBatcher::draw()
{
	const int count = m_positions.size();
	const bool hasTexcoords = m_texcoords.size() > 0;
	const bool hasColors = m_colors.size() > 0;

	// Positions are always present; texture coordinates and diffuse colours are added only when
	// their arrays hold data.
	VertexFormat format;
	format.addPosition( VertexFormat::DF_V3_32 );
	if ( hasTexcoords )
		format.addTextureCoordinate( VertexFormat::DF_V2_32 );
	if ( hasColors )
		format.addDiffuse( VertexFormat::DF_V4_8 );

	// With zero indices the vertices are drawn in the order they were added.
	Primitive* prim = m_context->getDynamicPrimitive(
		m_type == TYPE_LINE ? Primitive::PRIM_LINE : Primitive::PRIM_TRI, format, count, 0 );
	{
		// The scope closes the write lock before render, so the primitive is unlocked when it is
		// drawn.
		ContextObject::Lock lock( prim, ContextObject::LOCK_WRITE );
		prim->setVertexData( VertexFormat::DT_POSITION, 0, m_positions.data(), VertexFormat::DF_V3_32, count );
		if ( hasTexcoords )
			prim->setVertexData( VertexFormat::DT_TEX0, 0, m_texcoords.data(), VertexFormat::DF_V2_32, count );
		if ( hasColors )
			prim->setVertexData( VertexFormat::DT_DIFFUSE, 0, m_colors.data(), VertexFormat::DF_V4_32, count );
		prim->setVertexRangeBegin( 0 );
		prim->setVertexRangeEnd( count );
	}

	// Clip and projection come from the state recorded with the first element, not from the
	// context's state now.
	m_context->setClipRect( m_state.clipRect );
	m_context->setOrthographicProjection();

	Shader* shader = m_shader;
	if ( m_type == TYPE_LINE )
		shader->setFloat( "LINE_WIDTH", (float)m_lineWidth );
	shader->setFloat( "ALPHA_FACTOR", m_state.alphaFactor );
	if ( m_image )
		shader->setTexture( "BASEMAP", m_image->getTexture() );
	prim->setShader( shader );

	const math::float4x4 identity( 1.f );
	// EGL_Shader_Default::begin flushes this batcher, and the flag that flush cleared makes that
	// inner call return at once. World and view are set to identity after begin, so positions
	// reach the orthographic projection unchanged.
	int passes = shader->begin();
	shader->setMatrix( Shader::PARAM_WORLDTM, identity );
	shader->setMatrix( Shader::PARAM_VIEWTM, identity );
	for ( int pass = 0 ; pass < passes ; ++pass )
	{
		shader->beginPass( pass );
		try
		{
			prim->render();
		}
		catch ( ... )
		{
			shader->endPass();
			shader->end();
			throw;
		}
		shader->endPass();
	}
	shader->end();
}

void EGL_RenderBatcher::reset()
{
	// Dropping the image and shader references can lead back into flush; the flag is set again
	// only after all members are cleared.
	m_flushEnabled = false;
	m_positions.resize( 0 );
	m_texcoords.resize( 0 );
	m_colors.resize( 0 );
	m_image = nullptr;
	m_shader = nullptr;
	m_flushEnabled = true;
}


} // gr
