/*
 * Checks the default GL ES shader templates, which Context::createShader creates by name. Each
 * test begins a shader and its first pass, then reads back real GL state with glIsEnabled and
 * glGet, reads the EGL_State cache, or counts logged GL calls. Other tests cover how clones share
 * blend and sort with their template and which parameters the default shader stores or ignores.
 * They also check that textures set on a shader are held until the shader is released.
 */
#include <GrTestContext.h>
#include <gr/SurfaceFormat.h>
#include <gr/Texture.h>
#include <gr/ogles/EGL_Context.h>
#include <gr/ogles/EGL_Shader_Default.h>
#include <gr/ogles/EGL_State.h>
#include <gr/ogles/EGL_Texture.h>
#include <gr/ogles/GLCallLog.h>
#include <gtest/gtest.h>

using namespace gr;

// The twelve templates and the GL state their passes set.

static EGL_Context* egl( GrTestContext& t )
{
	// The tests run on the GL ES back end, so the context is cast to reach its camera position and
	// texture count.
	return static_cast<EGL_Context*>( t.context.ptr() );
}

static bool isOn( unsigned int cap )
{
	return ::glIsEnabled( cap ) == GL_TRUE;
}

static lang::Ptr<Texture> smallTexture( Context* c )
{
	// A 4x4 ARGB texture with no mipmaps and usage 0, shared by several tests.
	return c->createTexture( 4, 4, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr, 0 );
}

TEST( EGL_Shader_Default, TemplatesSetTheirState )
{
	struct Case
	{
		const char*	name;
		bool		texture, blend, depth, cull, lighting, colorMaterial;
		int			src, dst;
	};
	// One row per template: texturing on units 0 and 1, blending, depth test with depth writes,
	// culling, lighting, colour material, and the blend factors expected when blending is on.
	const Case cases[] =
	{
		{"unlit-plain",				false, false, true,  true,  false, true,  GL_ONE, GL_ZERO},
		{"unlit-tex",				true,  false, true,  true,  false, false, GL_ONE, GL_ZERO},
		{"unlit-tex-alpha",			true,  true,  false, true,  false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
		{"diff-plain",				false, false, true,  true,  true,  true,  GL_ONE, GL_ZERO},
		{"diff-tex",				true,  false, true,  true,  true,  false, GL_ONE, GL_ZERO},
		{"diff-tex-alpha",			false, true,  false, true,  true,  true,  GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
		{"sprite",					true,  false, false, false, false, false, GL_ONE, GL_ZERO},
		{"sprite-alpha",			true,  true,  false, false, false, false, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
		{"sprite-straightalpha",	true,  true,  false, false, false, false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
		{"sprite-plain",			false, false, false, false, false, true,  GL_ONE, GL_ZERO},
		{"sprite-alphaplain",		false, true,  false, false, false, true,  GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
		{"lines-debug",				false, false, false, true,  false, true,  GL_ONE, GL_ZERO},
	};
	GrTestContext t( 16, 16 );
	lang::Ptr<Texture> texture = smallTexture( t.context );
	for ( const Case& k : cases )
	{
		lang::Ptr<Shader> shader = t.context->createShader( k.name, 0 );
		// Both texture slots get the same texture, so a template that textures can bind it on both
		// units.
		shader->setTexture( "BASEMAP", texture );
		shader->setTexture( "BASEMAP1", texture );
		// begin is expected to report one pass for every template.
		EXPECT_EQ( 1, shader->begin() ) << k.name;
		shader->beginPass( 0 );
		::glActiveTexture( GL_TEXTURE0 );
		EXPECT_EQ( k.texture, isOn(GL_TEXTURE_2D) ) << k.name;
		GLint bound = -1;
		::glGetIntegerv( GL_TEXTURE_BINDING_2D, &bound );
		// Unit 0 must hold the texture's GL name when texturing is on, and name 0 otherwise.
		EXPECT_EQ( k.texture ? (GLint)static_cast<EGL_Texture*>(texture.ptr())->textureName() : 0, bound ) << k.name;
		::glActiveTexture( GL_TEXTURE1 );
		EXPECT_EQ( k.texture, isOn(GL_TEXTURE_2D) ) << k.name << ", unit 1";
		// No GL error may be pending after the pass has set its state and the units were queried.
		EXPECT_EQ( GLenum(GL_NO_ERROR), ::glGetError() ) << k.name;
		EXPECT_EQ( k.blend, isOn(GL_BLEND) ) << k.name;
		EXPECT_EQ( k.depth, isOn(GL_DEPTH_TEST) ) << k.name;
		GLboolean depthWrites = GL_FALSE;
		::glGetBooleanv( GL_DEPTH_WRITEMASK, &depthWrites );
		// Depth writes are expected on exactly when the depth test is.
		EXPECT_EQ( k.depth, depthWrites == GL_TRUE ) << k.name;
		EXPECT_EQ( k.cull, isOn(GL_CULL_FACE) ) << k.name;
		EXPECT_EQ( k.lighting, isOn(GL_LIGHTING) ) << k.name;
		EXPECT_EQ( k.colorMaterial, isOn(GL_COLOR_MATERIAL) ) << k.name;
		// Blend factors are compared only for templates that blend.
		if ( k.blend )
		{
			GLint src = 0, dst = 0;
			::glGetIntegerv( GL_BLEND_SRC, &src );
			::glGetIntegerv( GL_BLEND_DST, &dst );
			EXPECT_EQ( k.src, src ) << k.name;
			EXPECT_EQ( k.dst, dst ) << k.name;
		}
		// The direct ::glActiveTexture calls above bypass the cache, so this reads the unit the
		// pass itself left selected: unit 1 for every template.
		EXPECT_EQ( GL_TEXTURE1, EGL_State::sm_current.m_activeTexture ) << k.name;
		shader->endPass();
		shader->end();
	}
}

TEST( EGL_Shader_Default, ClonesShareBlendAndSortWithTheirTemplate )
{
	GrTestContext t( 16, 16 );
	lang::Ptr<Shader> a = t.context->createShader( "unlit-plain", 0 );
	// A name with a folder and an .fx suffix, and a different second argument, still gives a
	// separate shader on the unlit-plain template.
	lang::Ptr<Shader> b = t.context->createShader( "folder/unlit-plain.fx", 5 );
	EXPECT_NE( a.ptr(), b.ptr() );
	static_cast<EGL_Shader_Default*>( a.ptr() )->setBlend( GL_SRC_ALPHA, GL_ONE );
	a->setSort( Shader::SortType(1) );
	// b sees the sort that was set on a.
	EXPECT_EQ( 1, (int)b->sort() );
	b->begin();
	b->beginPass( 0 );
	// b's pass also turns blending on after a's setBlend changed the shared factors.
	EXPECT_TRUE( isOn(GL_BLEND) );
	// Blend and sort go back to the template's defaults, since every later unlit-plain shader
	// would share them.
	static_cast<EGL_Shader_Default*>( a.ptr() )->setBlend( GL_ONE, GL_ZERO );
	a->setSort( Shader::SortType(0) );
}

TEST( EGL_Shader_Default, ParametersByTypeAndName )
{
	GrTestContext t( 16, 16 );
	lang::Ptr<Shader> s = t.context->createShader( "diff-tex", 0 );
	lang::Ptr<Texture> texture = smallTexture( t.context );
	EGL_Shader_Default* d = static_cast<EGL_Shader_Default*>( s.ptr() );

	// Parameter types 0 to 25 each get a texture and the float 9; none of these is expected to set
	// the base texture or the line width.
	for ( int type = 0 ; type < 26 ; ++type )
	{
		s->setTexture( Shader::ParamType(type), texture );
		s->setFloat( Shader::ParamType(type), 9.f );
	}
	EXPECT_EQ( nullptr, d->baseTexture() );
	EXPECT_EQ( 1.f, d->lineWidth() );

	// The light position ends as the PARAM_LIGHTP0 value, which is set after the PARAM_LIGHTP3
	// one.
	s->setVector( Shader::PARAM_LIGHTP3, math::float4(1, 2, 3, 4) );
	s->setVector( Shader::PARAM_LIGHTP0, math::float4(5, 6, 7, 8) );
	EXPECT_TRUE( d->lightPosition() == math::float4(5, 6, 7, 8) );

	// PARAM_CAMERAP only reaches the context's camera position while the shader's sort is 2; with
	// sort 0 the position stays at zero.
	egl(t)->cameraPosition() = math::float4( 0, 0, 0, 0 );
	s->setVector( Shader::PARAM_CAMERAP, math::float4(1, 1, 1, 1) );
	EXPECT_TRUE( egl(t)->cameraPosition() == math::float4(0, 0, 0, 0) );
	s->setSort( Shader::SortType(2) );
	s->setVector( Shader::PARAM_CAMERAP, math::float4(1, 1, 1, 1) );
	EXPECT_TRUE( egl(t)->cameraPosition() == math::float4(1, 1, 1, 1) );
	// Sort reset for later diff-tex shaders sharing the template.
	s->setSort( Shader::SortType(0) );

	// Lookups by name: any matrix reads as all zeros, BASEMAP returns no texture, and any
	// technique name is reported as present.
	const math::float4x4 m = s->getMatrix( "ANY" );
	EXPECT_TRUE( m == math::float4x4(0.f) );
	EXPECT_EQ( nullptr, s->getTexture("BASEMAP") );
	EXPECT_TRUE( s->hasTechnique("x") );
}

TEST( EGL_Shader_Default, SecondPassMakesOnlyTheUnconditionalCalls )
{
	GrTestContext t( 16, 16 );
	lang::Ptr<Shader> s = t.context->createShader( "unlit-tex", 0 );
	lang::Ptr<Texture> second = smallTexture( t.context );
	// Without a base texture the second one is still bound on unit 1.
	s->setTexture( "BASEMAP1", second );
	s->begin();
	s->beginPass( 0 );
	GLint bound = 0;
	::glActiveTexture( GL_TEXTURE1 );
	::glGetIntegerv( GL_TEXTURE_BINDING_2D, &bound );
	// The second texture is bound on unit 1 even though BASEMAP was never set.
	EXPECT_EQ( (GLint)static_cast<EGL_Texture*>(second.ptr())->textureName(), bound );

	// With the first pass's state already in place, a repeated beginPass is expected to send seven
	// GL calls: one glColor4f, two glActiveTexture and four glTexEnvi.
	GLCallLog::start();
	s->beginPass( 0 );
	GLCallLog::stop();
	EXPECT_EQ( 1, GLCallLog::count("glColor4f") );
	EXPECT_EQ( 2, GLCallLog::count("glActiveTexture") );
	EXPECT_EQ( 4, GLCallLog::count("glTexEnvi") );
	EXPECT_EQ( 7, GLCallLog::total() );
	s->endPass();
	s->end();
}

TEST( EGL_Shader_Default, DiffTexAlphaBindsNoTexture )
{
	GrTestContext t( 16, 16 );
	lang::Ptr<Shader> s = t.context->createShader( "diff-tex-alpha", 0 );
	lang::Ptr<Texture> texture = smallTexture( t.context );
	s->setTexture( "BASEMAP", texture );
	s->begin();
	s->beginPass( 0 );
	// Even with BASEMAP set, diff-tex-alpha leaves unit 0 without a texture while lighting and
	// blending are on.
	EXPECT_EQ( 0, EGL_State::sm_current.m_boundTextures[0] );
	EXPECT_TRUE( isOn(GL_LIGHTING) );
	EXPECT_TRUE( isOn(GL_BLEND) );
}

// A shader holds the textures set on it, so a texture released by its owner
// while still set cannot be bound after it is freed.
TEST( EGL_Shader_Default, TextureReleasedWhileSetStaysValid )
{
	GrTestContext t( 16, 16 );
	lang::Ptr<Shader> s = t.context->createShader( "sprite", 0 );
	lang::Ptr<Texture> texture = smallTexture( t.context );
	// The GL name is kept so the texture can be checked after the test drops its own reference.
	const unsigned int name = static_cast<EGL_Texture*>( texture.ptr() )->textureName();
	s->setTexture( "BASEMAP", texture );
	s->setTexture( "BASEMAP1", texture );
	texture = nullptr;
	// The shader's references keep the texture alive, so the context still counts one.
	EXPECT_EQ( 1, egl(t)->textures() );
	s->begin();
	s->beginPass( 0 );
	// Beginning the pass binds the still-live texture under its original name.
	EXPECT_EQ( GL_TRUE, ::glIsTexture(name) );
	EXPECT_EQ( (int)name, EGL_State::sm_current.m_boundTextures[0] );
	s = nullptr;
	// Releasing the shader drops the last references, and the context's texture count returns to
	// 0.
	EXPECT_EQ( 0, egl(t)->textures() );
}
