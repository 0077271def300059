/*
 * Checks how the EGL context creates and tracks its resources. Surface formats are converted to
 * ones GL accepts, and extension names are matched as whole words. Images are placed on
 * power-of-two textures and counted in the context statistics, and dynamic primitives are reused.
 * Textures leave the context's list when released, shaders are found by base name, and hibernating
 * or resuming makes no GL calls.
 */
#include <ErrorText.h>
#include <GrTestContext.h>
#include <gr/GraphicsException.h>
#include <gr/Image.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/VertexFormat.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/GLCallLog.h>
#include <gr/ogles/convertToCompatibleSurfaceFormat.h>
#include <gtest/gtest.h>

using namespace gr;

// Creation of textures, images, primitives and shaders, and hibernation.

static EGL_Context* egl( GrTestContext& t )
{
	// The downcast relies on the test context being an EGL_Context; the texture list is reached
	// only through it.
	return static_cast<EGL_Context*>( t.context.ptr() );
}

TEST( convertToCompatibleSurfaceFormat, KeptFormats )
{
	// Conversion runs with a GL test context live.
	GlesTestContext gl( 8, 8 );
	struct Case { SurfaceFormat::SurfaceFormatType asked, kept; };
	// Three-byte RGB is reordered to B8G8R8, and ARGB to ABGR. Both palette formats expand to
	// A8B8G8R8, while R5G6B5 and ETC1 stay as they are.
	const Case cases[] =
	{
		{SurfaceFormat::SURFACE_R8G8B8, SurfaceFormat::SURFACE_B8G8R8},
		{SurfaceFormat::SURFACE_A8R8G8B8, SurfaceFormat::SURFACE_A8B8G8R8},
		{SurfaceFormat::SURFACE_P4, SurfaceFormat::SURFACE_A8B8G8R8},
		{SurfaceFormat::SURFACE_P8, SurfaceFormat::SURFACE_A8B8G8R8},
		{SurfaceFormat::SURFACE_R5G6B5, SurfaceFormat::SURFACE_R5G6B5},
		{SurfaceFormat::SURFACE_ETC1_RGB_4BPP, SurfaceFormat::SURFACE_ETC1_RGB_4BPP},
	};
	for ( const Case& k : cases )
		EXPECT_EQ( k.kept, convertToCompatibleSurfaceFormat(SurfaceFormat(k.asked)).type() ) << SurfaceFormat(k.asked).toString();
}

TEST( convertToCompatibleSurfaceFormat, ExtensionCountsOnlyAsAWholeWord )
{
	struct Case { const char* list; bool found; };
	// A name counts only when it is a whole space-separated word. A longer name or a prefixed one
	// does not match, an exact entry after a longer one still does, and an empty list finds
	// nothing.
	const Case cases[] =
	{
		{"GL_OES_compressed_ETC1_RGB8_texture", true},
		{"GL_A GL_OES_compressed_ETC1_RGB8_texture GL_B", true},
		{"GL_OES_compressed_ETC1_RGB8_texture_more", false},
		{"GL_OES_compressed_ETC1_RGB8_texture_more GL_OES_compressed_ETC1_RGB8_texture", true},
		{"XGL_OES_compressed_ETC1_RGB8_texture", false},
		{"", false},
	};
	for ( const Case& k : cases )
		EXPECT_EQ( k.found, hasExtension(k.list, "GL_OES_compressed_ETC1_RGB8_texture") ) << k.list;
}

TEST( EGL_Context_resources, ImageOnAPowerOfTwoTextureAndItsCounters )
{
	GrTestContext t( 8, 8 );
	Context* c = t.context;
	c->statistics.reset();
	// A 300x20 image reports its own width but sits on a 512x32 texture. The statistics count 300
	// * 20 * 3 = 18000 image bytes and 512 * 32 * 3 = 49152 texture bytes.
	lang::Ptr<Image> image = c->createImage( 300, 20, 0, SurfaceFormat(SurfaceFormat::SURFACE_R8G8B8), nullptr );
	EXPECT_EQ( 300, image->width() );
	EXPECT_EQ( 512, image->getTexture()->width() );
	EXPECT_EQ( 32, image->getTexture()->height() );
	EXPECT_EQ( SurfaceFormat::SURFACE_B8G8R8, image->format().type() );
	EXPECT_EQ( 1, c->statistics.allocatedImages );
	EXPECT_EQ( 300*20*3, c->statistics.allocatedImageMemory );
	EXPECT_EQ( 1, c->statistics.allocatedTextures );
	EXPECT_EQ( 512*32*3, c->statistics.allocatedTextureMemory );
	lang::Ptr<Image> other = c->createImage( 4, 4, 0, SurfaceFormat(SurfaceFormat::SURFACE_R5G6B5), nullptr );
	// Images without alpha share one sprite shader object, while an ARGB image gets the alpha
	// variant.
	EXPECT_EQ( image->getShader(), other->getShader() );
	EXPECT_TRUE( image->getShader()->name() == "sprite" );
	lang::Ptr<Image> alpha = c->createImage( 4, 4, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr );
	EXPECT_TRUE( alpha->getShader()->name() == "sprite-alpha" );
}

TEST( EGL_Context_resources, DynamicPrimitivesAreReusedByFormatTypeAndRoom )
{
	GrTestContext t( 8, 8 );
	Context* c = t.context;
	VertexFormat f;
	f.addPosition( VertexFormat::DF_V3_32 );
	VertexFormat g( f );
	g.addDiffuse( VertexFormat::DF_V4_8 );

	// Room is rounded up: 10 vertices give 32, and 30 fit the same primitive. 33 needs a new one
	// of 64, and 5 indices give room for 32. A different format or primitive type never shares.
	Primitive* p = c->getDynamicPrimitive( Primitive::PRIM_TRI, f, 10, 0 );
	EXPECT_EQ( 32, p->vertices() );
	EXPECT_EQ( 0, p->indices() );
	EXPECT_EQ( p, c->getDynamicPrimitive(Primitive::PRIM_TRI, f, 30, 0) );
	Primitive* bigger = c->getDynamicPrimitive( Primitive::PRIM_TRI, f, 33, 0 );
	EXPECT_NE( p, bigger );
	EXPECT_EQ( 64, bigger->vertices() );
	EXPECT_NE( p, c->getDynamicPrimitive(Primitive::PRIM_TRI, g, 10, 0) );
	EXPECT_NE( p, c->getDynamicPrimitive(Primitive::PRIM_LINE, f, 10, 0) );
	EXPECT_EQ( 32, c->getDynamicPrimitive(Primitive::PRIM_TRI, f, 1, 5)->indices() );
}

TEST( EGL_Context_resources, DestroyedTextureLeavesTheListInOrder )
{
	GrTestContext t( 8, 8 );
	Context* c = t.context;
	const SurfaceFormat f( SurfaceFormat::SURFACE_L8 );
	lang::Ptr<Texture> a = c->createTexture( 4, 4, 0, f, nullptr, 0 );
	lang::Ptr<Texture> b = c->createTexture( 4, 4, 0, f, nullptr, 0 );
	lang::Ptr<Texture> d = c->createTexture( 4, 4, 0, f, nullptr, 0 );
	EXPECT_EQ( 3, egl(t)->textures() );
	// Dropping the last reference removes the texture from the context's list, bringing the count
	// from 3 to 2.
	b = nullptr;
	EXPECT_EQ( 2, egl(t)->textures() );
	// b is null by now; removing it must leave the count unchanged.
	egl(t)->removeTexture( b );
	EXPECT_EQ( 2, egl(t)->textures() );
}

TEST( EGL_Context_resources, ShadersByBaseName )
{
	GrTestContext t( 8, 8 );
	Context* c = t.context;
	c->setShaderPath( "shaders" );
	// A full path and a base name with other flags must give distinct shader objects. The name
	// reported is the base name.
	lang::Ptr<Shader> a = c->createShader( "shaders/sprite-alpha.fx", 0 );
	lang::Ptr<Shader> b = c->createShader( "sprite-alpha", 5 );
	EXPECT_NE( a.ptr(), b.ptr() );
	EXPECT_TRUE( b->name() == "sprite-alpha" );
	EXPECT_EQ( "Shader template sprite-alph not found", thrownMessage<GraphicsException>([&] { c->createShader("sprite-alph", 0); }) );
	EXPECT_EQ( "Cube textures not supported", thrownMessage<GraphicsException>([&] { c->createCubeTexture("sky"); }) );
}

TEST( EGL_Context_resources, HibernateAndResumeLeaveTexturesAlone )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Texture> tex = t.context->createTexture( 4, 4, 0, SurfaceFormat(SurfaceFormat::SURFACE_L8), nullptr, 0 );
	GLCallLog::start();
	t.context->hibernateContext();
	t.context->resumeContext();
	GLCallLog::stop();
	EXPECT_EQ( 0, GLCallLog::total() );
	// After hibernation and resume, the texture's GL name must still be a live texture.
	EXPECT_EQ( GL_TRUE, ::glIsTexture(static_cast<EGL_Texture*>(tex.ptr())->textureName()) );
}
