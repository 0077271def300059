/*
 * Exercises the GL ES primitive through the generic Context and Primitive interfaces, and casts to
 * EGL_Primitive only to inspect its buffers and its dynamic flag. Each test builds primitives with
 * make and writes data inside a ContextObject::Lock scope, so the unlock does any upload. It then
 * draws them with drawWith, which wraps render in the shader's begin, pass and end calls.
 * GLCallLog brackets the steps under test so counts of GL entry points such as glBufferData or
 * glDrawElements can be checked, alongside the context statistics and the EGL_State cache.
 */
#include <GrTestContext.h>
#include <gr/ContextObject.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/VertexFormat.h>
#include <gr/ogles/EGL_Primitive.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/GLCallLog.h>
#include <gtest/gtest.h>

using namespace gr;

// Buffer-backed and dynamic primitives: uploads, draws, counters, client state.

static lang::Ptr<Primitive> make( Context* c, Primitive::PrimType type, int vertices, int indices, int usage, bool texcoords = false )
{
	// Every primitive gets a 32-bit three-component position; texcoords adds two two-component
	// texture coordinate sets, so a draw involves texture units 0 and 1.
	VertexFormat f;
	f.addPosition( VertexFormat::DF_V3_32 );
	if ( texcoords )
	{
		f.addTextureCoordinate( VertexFormat::DF_V2_32 );
		f.addTextureCoordinate( VertexFormat::DF_V2_32 );
	}
	// The usage int is cast straight to Context::UsageFlags, which lets the tests pass raw values
	// such as 0, 4 or 6.
	return c->createPrimitive( type, f, vertices, indices, Context::UsageFlags(usage) );
}

// Sets the shader on the primitive and calls render inside one pass, in begin, beginPass, endPass,
// end order; every draw test goes through here.
static void drawWith( Shader* shader, Primitive* prim )
{
	prim->setShader( shader );
	shader->begin();
	shader->beginPass( 0 );
	prim->render();
	shader->endPass();
	shader->end();
}

TEST( EGL_Primitive, OnlyUsageFourIsDynamic )
{
	GrTestContext t( 8, 8 );
	struct Case { int usage; bool dynamic; };
	// Usage 4 is expected to be dynamic, with neither a position vertex buffer nor an index
	// buffer; 6 and 0 get both GL buffers. The usage is streamed on failure to tell the rows
	// apart.
	const Case cases[] = { {4, true}, {6, false}, {0, false} };
	for ( const Case& k : cases )
	{
		lang::Ptr<Primitive> p = make( t.context, Primitive::PRIM_TRI, 3, 3, k.usage );
		EGL_Primitive* e = static_cast<EGL_Primitive*>( p.ptr() );
		EXPECT_EQ( k.dynamic, e->dynamic() ) << k.usage;
		EXPECT_EQ( k.dynamic, e->vertexBuffer(VertexFormat::DT_POSITION) == 0 ) << k.usage;
		EXPECT_EQ( k.dynamic, e->indexBuffer() == 0 ) << k.usage;
	}
	// With zero indices even a buffer-backed primitive gets no index buffer.
	lang::Ptr<Primitive> noIndices = make( t.context, Primitive::PRIM_TRI, 3, 0, 0 );
	EXPECT_EQ( 0u, static_cast<EGL_Primitive*>(noIndices.ptr())->indexBuffer() );
}

TEST( EGL_Primitive, UnlockUploadsByLockType )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Primitive> p = make( t.context, Primitive::PRIM_TRI, 3, 3, 0 );
	struct Case { int lock; int uploads; };
	// Expected glBufferData calls when the lock ends: lock type 1 uploads nothing, 2 and 3 upload
	// twice, 6 uploads once.
	const Case cases[] = { {1, 0}, {2, 2}, {3, 2}, {6, 1} };
	for ( const Case& k : cases )
	{
		GLCallLog::start();
		{
			// The lock is destroyed at the end of this inner block, so the unlock and its uploads
			// happen before the log stops.
			ContextObject::Lock lock( p, ContextObject::LockType(k.lock) );
		}
		GLCallLog::stop();
		EXPECT_EQ( k.uploads, GLCallLog::count("glBufferData") ) << k.lock;
	}
}

TEST( EGL_Primitive, DrawCountsByIndicesOrVertices )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Shader> shader = t.context->createShader( "unlit-plain", 0 );
	struct Case { Primitive::PrimType type; int vertices, indices, usage; int triangles; const char* draw; };
	// Indexed rows expect glDrawElements and unindexed rows glDrawArrays, for both usage 0 and the
	// dynamic usage 4. Six indices as a list give 6 / 3 = 2 triangles; four vertices as a strip
	// give 4 - 2 = 2; the line row is also expected to count 2.
	const Case cases[] =
	{
		{Primitive::PRIM_TRI, 4, 6, 0, 2, "glDrawElements"},
		{Primitive::PRIM_TRI, 4, 6, 4, 2, "glDrawElements"},
		{Primitive::PRIM_TRISTRIP, 4, 0, 0, 2, "glDrawArrays"},
		{Primitive::PRIM_LINE, 4, 0, 4, 2, "glDrawArrays"},
	};
	for ( const Case& k : cases )
	{
		lang::Ptr<Primitive> p = make( t.context, k.type, k.vertices, k.indices, k.usage );
		{
			ContextObject::Lock lock( p, ContextObject::LOCK_WRITE );
			const int idx[6] = {0, 1, 2, 2, 1, 3};
			// Only the indexed rows write indices; the pattern 0,1,2 then 2,1,3 makes two
			// triangles over four vertices.
			if ( k.indices )
				p->setIndices( 0, idx, 6 );
		}
		// Statistics are reset after the upload so they count this one draw only: one primitive,
		// with the vertex count as points.
		t.context->statistics.reset();
		GLCallLog::start();
		drawWith( shader, p );
		GLCallLog::stop();
		EXPECT_EQ( 1, GLCallLog::count(k.draw) ) << k.draw;
		EXPECT_EQ( k.triangles, t.context->statistics.renderedTriangles );
		EXPECT_EQ( k.vertices, t.context->statistics.renderedPoints );
		EXPECT_EQ( 1, t.context->statistics.renderedPrimitives );
	}
}

TEST( EGL_Primitive, SortedTriangleListIsSortedAndUploadedEveryDraw )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Shader> shader = t.context->createShader( "unlit-plain", 0 );
	shader->setSort( Shader::SortType(1) );
	for ( Primitive::PrimType type : {Primitive::PRIM_TRI, Primitive::PRIM_TRISTRIP} )
	{
		lang::Ptr<Primitive> p = make( t.context, type, 6, 6, 0 );
		// Two triangles at z 2 and z 3 with identity indices, so any reordering by the sort shows
		// up in order[0].
		const math::float4 pos[6] = {{0,0,2,1}, {1,0,2,1}, {0,1,2,1}, {0,0,3,1}, {1,0,3,1}, {0,1,3,1}};
		const int idx[6] = {0, 1, 2, 3, 4, 5};
		{
			ContextObject::Lock lock( p, ContextObject::LOCK_WRITE );
			p->setVertexPositions( 0, pos, 6 );
			p->setIndices( 0, idx, 6 );
		}
		GLCallLog::start();
		drawWith( shader, p );
		GLCallLog::stop();
		int order[6];
		p->getIndices( 0, order, 6 );
		// Only the triangle list is sorted: it expects two glBufferData calls during the draw and
		// index 3 first, while the strip keeps its indices and uploads nothing.
		if ( type == Primitive::PRIM_TRI )
		{
			EXPECT_EQ( 2, GLCallLog::count("glBufferData") );
			EXPECT_EQ( 3, order[0] ) << "the farther triangle comes first";
		}
		else
		{
			EXPECT_EQ( 0, GLCallLog::count("glBufferData") );
			EXPECT_EQ( 0, order[0] );
		}
	}
	// Shaders from one template share their sort, as the shader tests check, so it is put back to
	// 0 for later tests that create unlit-plain.
	shader->setSort( Shader::SortType(0) );
}

TEST( EGL_Primitive, DrawLeavesNoTextureCoordinateArrayOn )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Shader> shader = t.context->createShader( "unlit-plain", 0 );
	// Both primitives are dynamic (usage 4) and unindexed; two carries two texture coordinate sets
	// and none carries no texture coordinates.
	lang::Ptr<Primitive> two = make( t.context, Primitive::PRIM_TRI, 3, 0, 4, true );
	lang::Ptr<Primitive> none = make( t.context, Primitive::PRIM_TRI, 3, 0, 4, false );
	drawWith( shader, two );
	// After the two-set draw the cached active texture unit is expected to be unit 1.
	EXPECT_EQ( GL_TEXTURE1, EGL_State::sm_current.m_activeTexture );
	drawWith( shader, none );
	// After the draw without coordinates, neither unit may keep GL_TEXTURE_COORD_ARRAY on, checked
	// in real GL state (selected per unit with glClientActiveTexture) and in the EGL_State cache.
	for ( int unit = 0 ; unit < 2 ; ++unit )
	{
		::glClientActiveTexture( GL_TEXTURE0 + unit );
		EXPECT_EQ( GL_FALSE, ::glIsEnabled(GL_TEXTURE_COORD_ARRAY) ) << unit;
		EXPECT_FALSE( EGL_State::sm_current.m_texCoordArrays[unit] );
	}
	::glClientActiveTexture( EGL_State::sm_current.m_clientActiveTexture );
	// The vertex array must also be off once drawing ends.
	EXPECT_EQ( GL_FALSE, ::glIsEnabled(GL_VERTEX_ARRAY) );
}
