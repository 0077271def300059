/*
 * Checks the GL ES texture and palette back end through Context::createTexture and createPalette,
 * casting to EGL_Texture to read GL names, frame buffers and the texture count. GLCallLog records
 * the GL calls made by creation, upload and deallocation, while EGL_State::sm_current and direct
 * glGet queries show the bindings left afterwards. thrownMessage captures GraphicsException
 * messages for refused sizes, formats, uploads and incomplete render targets. After each refusal
 * the test checks that the context counts no texture.
 */
#include <ErrorText.h>
#include <GrTestContext.h>
#include <gr/GraphicsException.h>
#include <gr/Palette.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/GLCallLog.h>
#include <gtest/gtest.h>
#include <vector>

using namespace gr;

// Textures on the GL: levels, limits, formats, render targets, uploads; palettes.

static EGL_Texture* glTexture( Texture* t )
{
	// A plain downcast; every texture here comes from the GL ES context.
	return static_cast<EGL_Texture*>( t );
}

static lang::Ptr<Texture> argbTexture( Context* c, int w, int h, int mipmaps, int usage = 0 )
{
	// A8R8G8B8 with no initial pixels; usage lets a test ask for USAGE_RENDERTARGET.
	return c->createTexture( w, h, mipmaps, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr, usage );
}

TEST( EGL_Texture, MipmapCountChoosesFilterAndLevels )
{
	struct Case { int w, h, mipmaps, minFilter, levels; };
	// A 256x64 texture has nine levels (256 halving to 1 on the longer side). A mipmap count of 8
	// gives all nine with a mipmap filter, 7 gives eight levels with GL_LINEAR, and 0 gives one
	// level with GL_LINEAR. A 1x1 texture gets the mipmap filter with its single level.
	const Case cases[] =
	{
		{256, 64, 8, GL_LINEAR_MIPMAP_NEAREST, 9},
		{256, 64, 7, GL_LINEAR, 8},
		{256, 64, 0, GL_LINEAR, 1},
		{1, 1, 0, GL_LINEAR_MIPMAP_NEAREST, 1},
	};
	GrTestContext t( 8, 8 );
	for ( const Case& k : cases )
	{
		GLCallLog::start();
		lang::Ptr<Texture> tex = argbTexture( t.context, k.w, k.h, k.mipmaps );
		GLCallLog::stop();
		EXPECT_EQ( k.levels, GLCallLog::count("glTexImage2D") ) << k.w << "x" << k.h << " " << k.mipmaps;
		// args[0] of glTexImage2D is the level, so the last upload is level levels - 1.
		EXPECT_EQ( k.levels - 1, GLCallLog::last("glTexImage2D")->args[0] );
		const GLCallLog::Call* filter = nullptr;
		// Keeps the last logged glTexParameteri that sets GL_TEXTURE_MIN_FILTER.
		for ( int i = 0 ; i < GLCallLog::size() ; ++i )
			if ( !strcmp(GLCallLog::get(i).name, "glTexParameteri") && GLCallLog::get(i).args[1] == GL_TEXTURE_MIN_FILTER )
				filter = &GLCallLog::get( i );
		ASSERT_NE( nullptr, filter );
		EXPECT_EQ( k.minFilter, filter->args[2] );
		// Creation must leave unit 0 active with nothing bound on it in the cache.
		EXPECT_EQ( GL_TEXTURE0, EGL_State::sm_current.m_activeTexture );
		EXPECT_EQ( 0, EGL_State::sm_current.m_boundTextures[0] );
	}
}

TEST( EGL_Texture, SizeLimitOfTheGL )
{
	GrTestContext t( 8, 8 );
	GLint max = 0;
	::glGetIntegerv( GL_MAX_TEXTURE_SIZE, &max );
	// One pixel past GL_MAX_TEXTURE_SIZE is refused with this exact message, naming the requested
	// size and the square maximum.
	const std::string want = "Texture is too large: " + std::to_string(max + 1) + "x1, maximum supported size: "
		+ std::to_string(max) + "x" + std::to_string(max);
	EXPECT_EQ( want, thrownMessage<GraphicsException>([&] { argbTexture(t.context, max + 1, 1, 0); }) );
	// The refused texture leaves nothing counted by the context.
	EXPECT_EQ( 0, static_cast<EGL_Context*>(t.context.ptr())->textures() );
	// Exactly the maximum width is accepted, here with an L8 format.
	lang::Ptr<Texture> widest = t.context->createTexture( max, 1, 0, SurfaceFormat(SurfaceFormat::SURFACE_L8), nullptr, 0 );
	EXPECT_EQ( max, widest->width() );
}

// A format the GL lacks is refused by name instead of leaving a blank texture.
TEST( EGL_Texture, FormatTheGLLacksThrowsNamingIt )
{
	GrTestContext t( 8, 8 );
	struct Case { SurfaceFormat::SurfaceFormatType type; const char* name; };
	// Each row gives a format and the text its error message must contain.
	const Case cases[] =
	{
		{SurfaceFormat::SURFACE_RGBA_PVRTC_GL_4BPP, "RGBA_PVRTC_GL_4BPP"},
		{SurfaceFormat::SURFACE_RGB_PVRTC_GL_2BPP, "RGB_PVRTC_GL_2BPP"},
		{SurfaceFormat::SURFACE_DXT1, "DXT1"},
		{SurfaceFormat::SURFACE_R32F, "R32F"},
	};
	for ( const Case& k : cases )
	{
		const std::string msg = thrownMessage<GraphicsException>( [&] {
			t.context->createTexture( 8, 8, 0, SurfaceFormat(k.type), nullptr, 0 ); } );
		EXPECT_NE( std::string::npos, msg.find(k.name) ) << msg;
	}
	EXPECT_EQ( 0, static_cast<EGL_Context*>(t.context.ptr())->textures() );
}

TEST( EGL_Texture, CompressedLevelGetsItsStorageFromUpload )
{
	GrTestContext t( 8, 8 );
	// ETC1 at 4x4 is one 8-byte block; the check confirms the format was kept, not replaced.
	lang::Ptr<Texture> tex = t.context->createTexture( 4, 4, 0, SurfaceFormat(SurfaceFormat::SURFACE_ETC1_RGB_4BPP), nullptr, 0 );
	ASSERT_EQ( SurfaceFormat::SURFACE_ETC1_RGB_4BPP, tex->format().type() );
	const unsigned char block[8] = {0};
	GLCallLog::start();
	// The upload itself gives the level its storage, through one glCompressedTexImage2D.
	tex->blt( 0, 0, block, 8, 0, 4, 4, tex->format(), nullptr, SurfaceFormat() );
	GLCallLog::stop();
	EXPECT_EQ( 1, GLCallLog::count("glCompressedTexImage2D") );
}

TEST( EGL_Texture, UploadRefusedByTheGLThrowsItsError )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Texture> tex = argbTexture( t.context, 8, 8, 0 );
	// Large enough for a 16x16 ARGB upload at a 64-byte pitch.
	std::vector<unsigned char> pixels( 16*16*4 );
	// Outside the level: GL raises GL_INVALID_VALUE.
	EXPECT_EQ( "OpenGL ES error 0x501 in texture upload", thrownMessage<GraphicsException>([&] {
		// A 16x16 block placed at (4, 4) runs past the 8x8 level.
		tex->blt( 4, 4, pixels.data(), 64, 0, 16, 16, tex->format(), nullptr, SurfaceFormat() ); }) );
	// An 8x8 upload at a 32-byte pitch fits, and must not throw after the refused one.
	tex->blt( 0, 0, pixels.data(), 32, 0, 8, 8, tex->format(), nullptr, SurfaceFormat() );
}

TEST( EGL_Texture, RenderTargetStartsMagentaWithDepthWritesOff )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Texture> target = argbTexture( t.context, 16, 16, 0, EGL_Texture::USAGE_RENDERTARGET );
	// A render target gets both a frame buffer and a depth buffer.
	EXPECT_NE( 0u, glTexture(target)->frameBuffer() );
	EXPECT_NE( 0u, glTexture(target)->depthBuffer() );
	// Creation leaves depth writes off in the cache.
	EXPECT_FALSE( EGL_State::sm_current.m_depthMask );
	GLint bound = 0;
	::glGetIntegerv( GL_FRAMEBUFFER_BINDING_OES, &bound );
	// The screen's frame buffer stays bound after creation.
	EXPECT_EQ( (GLint)EAGLBackbufferFrameBuffer, bound );
	gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, glTexture(target)->frameBuffer() );
	// Binding the target's frame buffer directly shows its initial contents read back as
	// 0xFFFF00FF.
	EXPECT_EQ( 0xFFFF00FFu, GlesTestContext::readPixel(5, 5) );
	gles::glBindFramebufferOES( GL_FRAMEBUFFER_OES, EAGLBackbufferFrameBuffer );
}

// Luminance cannot be drawn into: the frame buffer is not complete, and the
// texture is refused instead of drawing nothing in silence.
TEST( EGL_Texture, IncompleteRenderTargetThrowsAndLeavesNothing )
{
	GrTestContext t( 8, 8 );
	GLCallLog::start();
	const std::string msg = thrownMessage<GraphicsException>( [&] {
		t.context->createTexture( 16, 16, 0, SurfaceFormat(SurfaceFormat::SURFACE_L8), nullptr, EGL_Texture::USAGE_RENDERTARGET ); } );
	GLCallLog::stop();
	// find returning 0 means the message starts with this text; the status value follows it.
	EXPECT_EQ( 0u, msg.find("Render target frame buffer not complete: status 0x") ) << msg;
	// The partly made texture and frame buffer are each deleted exactly once.
	EXPECT_EQ( 1, GLCallLog::count("glDeleteTextures") );
	EXPECT_EQ( 1, GLCallLog::count("glDeleteFramebuffersOES") );
	EXPECT_EQ( 0, static_cast<EGL_Context*>(t.context.ptr())->textures() );
	GLint bound = 0;
	::glGetIntegerv( GL_FRAMEBUFFER_BINDING_OES, &bound );
	EXPECT_EQ( (GLint)EAGLBackbufferFrameBuffer, bound );
}

// Making a render target while a frame is drawn leaves the screen's frame
// buffer bound, so what is drawn next still reaches the screen.
TEST( EGL_Texture, NewRenderTargetKeepsTheScreenBound )
{
	GrTestContext t( 16, 16 );
	// Clearing begins a frame before the render target is made in the middle of it.
	t.context->clear( 0xFF000000, true, true, false );
	lang::Ptr<Texture> target = argbTexture( t.context, 16, 16, 0, EGL_Texture::USAGE_RENDERTARGET );
	t.context->fillRect2D( 0xFF00FF00, 0, 0, 16, 16 );
	t.context->present();
	// Green at (8, 8) shows that the fill after the creation reached the screen.
	EXPECT_EQ( 0xFF00FF00u, t.pixel(8, 8) );
}

TEST( EGL_Texture, DeallocateTwiceDeletesOnce )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Texture> target = argbTexture( t.context, 16, 16, 0, EGL_Texture::USAGE_RENDERTARGET );
	GLCallLog::start();
	glTexture( target )->deallocate();
	// The second deallocate must send no further deletes, and the texture name reads 0 afterwards.
	glTexture( target )->deallocate();
	GLCallLog::stop();
	EXPECT_EQ( 1, GLCallLog::count("glDeleteTextures") );
	EXPECT_EQ( 1, GLCallLog::count("glDeleteFramebuffersOES") );
	EXPECT_EQ( 1, GLCallLog::count("glDeleteRenderbuffersOES") );
	EXPECT_EQ( 0u, glTexture(target)->textureName() );
}

TEST( EGL_Texture, GetDataLeavesItsArgumentsAlone )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Texture> tex = argbTexture( t.context, 4, 4, 0 );
	// data points at itself and size holds 77 as markers; getData on this texture must change
	// neither.
	void* data = &data;
	int size = 77;
	tex->getData( &data, &size );
	EXPECT_EQ( &data, data );
	EXPECT_EQ( 77, size );
	// rect covers the whole 4x4 texture from the origin.
	EXPECT_TRUE( tex->rect() == Rect(0, 0, 4, 4) );
}

// The context holds the render target, so releasing it while drawing into it
// neither frees the frame buffer under the GL nor leaves a dangling target.
TEST( EGL_Texture, RenderTargetReleasedWhileSetStaysValid )
{
	GrTestContext t( 16, 16 );
	EGL_Context* c = static_cast<EGL_Context*>( t.context.ptr() );
	lang::Ptr<Texture> target = argbTexture( c, 16, 16, 0, EGL_Texture::USAGE_RENDERTARGET );
	const unsigned int fbo = glTexture( target )->frameBuffer();
	// From here the context holds a reference to the target.
	c->setRenderTarget( target );
	target = nullptr;
	// After the test's reference is dropped, the context's reference keeps the texture counted.
	EXPECT_EQ( 1, c->textures() );
	c->clear( 0xFF00FF00, true, false, false );
	// The clear lands in the target's frame buffer, which is still bound.
	EXPECT_EQ( 0xFF00FF00u, GlesTestContext::readPixel(1, 1) );
	GLint bound = 0;
	::glGetIntegerv( GL_FRAMEBUFFER_BINDING_OES, &bound );
	EXPECT_EQ( (GLint)fbo, bound );
	c->setRenderTarget( nullptr );
	// Unsetting the render target drops the last reference, and the texture is freed.
	EXPECT_EQ( 0, c->textures() );
}

TEST( EGL_Palette, EntriesInAndOut )
{
	GrTestContext t( 8, 8 );
	lang::Ptr<Palette> pal = t.context->createPalette( 8 );
	EXPECT_EQ( 8, pal->entries() );
	const uint32_t colors[3] = {0xFF112233, 0xFF445566, 0xFF778899};
	// Three entries written from index 2, so entries 2 to 4 change.
	pal->setEntries( 2, colors, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), 3 );
	uint32_t out[8] = {0};
	// Reading five from index 0 puts entry 2 at out[2] and entry 4 at out[4].
	pal->getEntries( 0, out, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), 5 );
	EXPECT_EQ( colors[0], out[2] );
	EXPECT_EQ( colors[2], out[4] );

	// Reading writes entries 0 to count - 1 from the destination's element first on.
	uint32_t shifted[8] = {0};
	// With a start of 2, entry 2 lands at shifted[4] and entry 4 at shifted[6], while shifted[1]
	// stays 0.
	pal->getEntries( 2, shifted, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), 5 );
	EXPECT_EQ( 0u, shifted[1] );
	EXPECT_EQ( colors[0], shifted[4] );
	EXPECT_EQ( colors[2], shifted[6] );
}
