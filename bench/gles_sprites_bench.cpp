// Frames per second of N textured 32x32 sprites from one image at 1024x768,
// drawn through EGL_Image and the batcher, against a minimal hand-written
// GL ES 1.1 loop that draws the same quads with one glDrawArrays a frame.
// The machine's load changes from second to second, so the two loops take
// turns, a few frames each, and the counters give both rates and their ratio
// as measured side by side:
//   build/bench/gles_sprites_bench

#include <GrTestContext.h>
#include <benchmark/benchmark.h>
#include <gr/Image.h>
#include <gr/SurfaceFormat.h>
#include <gr/ogles/EGL_Texture.h>
#include <chrono>
#include <gr/ogles/EGL_State.h>
#include <vector>

using namespace gr;

static const int WIDTH = 1024;
static const int HEIGHT = 768;
static const int SPRITE = 32;

// Sprite i's top-left corner, spread over the screen the same way in both loops.
static void spritePosition( int i, int frame, float* x, float* y )
{
	*x = (float)( (i * 37 + frame) % (WIDTH - SPRITE) );
	*y = (float)( (i * 53 + frame * 3) % (HEIGHT - SPRITE) );
}

static lang::Ptr<Image> makeSpriteImage( Context* c )
{
	lang::Ptr<Image> image = c->createImage( SPRITE, SPRITE, 0, SurfaceFormat(SurfaceFormat::SURFACE_A8R8G8B8), nullptr );
	std::vector<uint32_t> pixels( SPRITE*SPRITE );
	for ( int i = 0 ; i < SPRITE*SPRITE ; ++i )
		pixels[i] = 0xFF000000u | (uint32_t)(i * 2654435761u >> 8);
	image->blt( 0, 0, pixels.data(), SPRITE*4, 0, SPRITE, SPRITE, image->format(), nullptr, SurfaceFormat() );
	return image;
}

// Draws one frame of n sprites through the rendering context.
static void drawEglFrame( Context* c, Image* image, int n, int frame )
{
	c->clear( 0xFF000000, true, true, false );
	for ( int i = 0 ; i < n ; ++i )
	{
		float x, y;
		spritePosition( i, frame, &x, &y );
		image->draw( c, x, y, 0, 0, SPRITE, SPRITE, (float)SPRITE, (float)SPRITE );
	}
	c->present();
}

/** The minimal loop: its own vertex arrays, one glDrawArrays a frame, GL state set directly. */
class HandWrittenLoop
{
public:
	HandWrittenLoop( int n, GLuint texture ) :
		m_n( n ),
		m_texture( texture ),
		m_pos( n * 6 * 3 ),
		m_uv( n * 6 * 2 )
	{
	}

	void begin()
	{
		gles::g_framebuffer.BindFramebufferOES( GL_FRAMEBUFFER_OES, EAGLBackbufferFrameBuffer );
		::glViewport( 0, 0, WIDTH, HEIGHT );
		::glDisable( GL_SCISSOR_TEST );
		::glDisable( GL_DEPTH_TEST );
		::glDisable( GL_CULL_FACE );
		::glDisable( GL_LIGHTING );
		::glDisable( GL_COLOR_MATERIAL );
		::glDisable( GL_DITHER );
		::glEnable( GL_BLEND );
		::glBlendFunc( GL_ONE, GL_ONE_MINUS_SRC_ALPHA );
		::glColor4f( 1, 1, 1, 1 );
		::glMatrixMode( GL_PROJECTION );
		::glLoadIdentity();
		::glMatrixMode( GL_MODELVIEW );
		::glLoadIdentity();
		::glActiveTexture( GL_TEXTURE1 );
		::glDisable( GL_TEXTURE_2D );
		::glActiveTexture( GL_TEXTURE0 );
		::glMatrixMode( GL_TEXTURE );
		::glLoadIdentity();
		::glEnable( GL_TEXTURE_2D );
		::glBindTexture( GL_TEXTURE_2D, m_texture );
		::glBindBuffer( GL_ARRAY_BUFFER, 0 );
		::glEnableClientState( GL_VERTEX_ARRAY );
		::glClientActiveTexture( GL_TEXTURE0 );
		::glEnableClientState( GL_TEXTURE_COORD_ARRAY );
	}

	void frame( int frame )
	{
		::glClearColor( 0, 0, 0, 1 );
		::glDepthMask( GL_TRUE );
		::glClear( GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT );
		static const int corners[6] = {0, 1, 2, 2, 1, 3};
		for ( int i = 0 ; i < m_n ; ++i )
		{
			float x, y;
			spritePosition( i, frame, &x, &y );
			for ( int k = 0 ; k < 6 ; ++k )
			{
				const int c = corners[k];
				const float px = x + (c & 1 ? SPRITE : 0), py = y + (c & 2 ? SPRITE : 0);
				float* p = &m_pos[(i*6 + k) * 3];
				p[0] = 2.f * px / WIDTH - 1.f;
				p[1] = 1.f - 2.f * py / HEIGHT;
				p[2] = 0.001f;
				float* q = &m_uv[(i*6 + k) * 2];
				q[0] = c & 1 ? 1.f : 0.f;
				q[1] = c & 2 ? 1.f : 0.f;
			}
		}
		::glVertexPointer( 3, GL_FLOAT, 0, m_pos.data() );
		::glTexCoordPointer( 2, GL_FLOAT, 0, m_uv.data() );
		::glDrawArrays( GL_TRIANGLES, 0, m_n * 6 );
		GlesTestContext::present();
	}

	/** Leaves the client arrays off, as the state cache expects them. */
	void end()
	{
		::glDisableClientState( GL_TEXTURE_COORD_ARRAY );
		::glDisableClientState( GL_VERTEX_ARRAY );
	}

private:
	int					m_n;
	GLuint				m_texture;
	std::vector<float>	m_pos;
	std::vector<float>	m_uv;
};

/*
 * The loop above sets GL state behind the state cache's back; before the
 * context draws again, the cache is told that it knows nothing, so that
 * every state is sent anew.
 */
static void forgetCachedState()
{
	EGL_State& s = EGL_State::sm_current;
	s.m_capabilities.clear();
	s.m_viewport = s.m_scissor = Rect( -10000, -10000, 10000, 10000 );
	// The loop leaves unit 0 active, for the server and the client side.
	s.m_activeTexture = s.m_clientActiveTexture = GL_TEXTURE0;
	for ( int& bound : s.m_boundTextures )
		bound = -1;
	s.m_blendSrc = s.m_blendDst = s.m_depthFunc = s.m_frontFace = s.m_matrixMode = -1;
	s.m_depthMask = !s.m_depthMask;
	s.m_clearColor[0] = -1.f;
	for ( math::float4x4& m : s.m_matrices )
		m = math::float4x4( -1.f );
}

static void Sprites( benchmark::State& state )
{
	typedef std::chrono::steady_clock Clock;
	const int n = (int)state.range( 0 );
	const int framesPerTurn = 4;
	GrTestContext t( WIDTH, HEIGHT );
	Context* c = t.context;
	lang::Ptr<Image> image = makeSpriteImage( c );
	HandWrittenLoop loop( n, static_cast<EGL_Texture*>(image->getTexture())->textureName() );

	double eglSeconds = 0, loopSeconds = 0;
	int frame = 0;
	for ( auto _ : state )
	{
		forgetCachedState();
		drawEglFrame( c, image, n, frame );
		Clock::time_point t0 = Clock::now();
		for ( int i = 0 ; i < framesPerTurn ; ++i )
			drawEglFrame( c, image, n, frame++ );
		eglSeconds += std::chrono::duration<double>( Clock::now() - t0 ).count();

		loop.begin();
		loop.frame( frame );
		t0 = Clock::now();
		for ( int i = 0 ; i < framesPerTurn ; ++i )
			loop.frame( frame++ );
		loopSeconds += std::chrono::duration<double>( Clock::now() - t0 ).count();
		loop.end();
	}
	forgetCachedState();

	const double frames = (double)state.iterations() * framesPerTurn;
	state.counters["egl_fps"] = frames / eglSeconds;
	state.counters["loop_fps"] = frames / loopSeconds;
	state.counters["ratio"] = loopSeconds / eglSeconds;
}

BENCHMARK( Sprites )->Arg( 500 )->Arg( 2000 )->Arg( 8000 )->Iterations( 15 )->Unit( benchmark::kMillisecond );
