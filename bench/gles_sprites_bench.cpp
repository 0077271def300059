// Frames per second of N textured 32x32 sprites from one image at 1024x768,
// drawn through EGL_Image and the batcher, against a minimal hand-written
// GL ES 1.1 loop that draws the same quads with one glDrawArrays a frame.
// Run both in one go and compare frames per second (items_per_second):
//   build/bench/gles_sprites_bench --benchmark_filter=Sprites

#include <GrTestContext.h>
#include <benchmark/benchmark.h>
#include <gr/Image.h>
#include <gr/SurfaceFormat.h>
#include <gr/ogles/EGL_Texture.h>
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

static void Sprites_EGL_Image( benchmark::State& state )
{
	const int n = (int)state.range( 0 );
	GrTestContext t( WIDTH, HEIGHT );
	Context* c = t.context;
	lang::Ptr<Image> image = makeSpriteImage( c );
	int frame = 0;
	for ( auto _ : state )
	{
		c->clear( 0xFF000000, true, true, false );
		for ( int i = 0 ; i < n ; ++i )
		{
			float x, y;
			spritePosition( i, frame, &x, &y );
			image->draw( c, x, y, 0, 0, SPRITE, SPRITE, (float)SPRITE, (float)SPRITE );
		}
		c->present();
		++frame;
	}
	state.SetItemsProcessed( state.iterations() );
}

static void Sprites_HandWritten( benchmark::State& state )
{
	const int n = (int)state.range( 0 );
	GrTestContext t( WIDTH, HEIGHT );
	lang::Ptr<Image> image = makeSpriteImage( t.context );
	const GLuint texture = static_cast<EGL_Texture*>( image->getTexture() )->textureName();
	t.context->present();

	::glViewport( 0, 0, WIDTH, HEIGHT );
	::glDisable( GL_SCISSOR_TEST );
	::glDisable( GL_DEPTH_TEST );
	::glDisable( GL_CULL_FACE );
	::glDisable( GL_LIGHTING );
	::glDisable( GL_DITHER );
	::glEnable( GL_BLEND );
	::glBlendFunc( GL_ONE, GL_ONE_MINUS_SRC_ALPHA );
	::glMatrixMode( GL_PROJECTION );
	::glLoadIdentity();
	::glMatrixMode( GL_MODELVIEW );
	::glLoadIdentity();
	::glActiveTexture( GL_TEXTURE0 );
	::glEnable( GL_TEXTURE_2D );
	::glBindTexture( GL_TEXTURE_2D, texture );
	::glEnableClientState( GL_VERTEX_ARRAY );
	::glClientActiveTexture( GL_TEXTURE0 );
	::glEnableClientState( GL_TEXTURE_COORD_ARRAY );

	std::vector<float> pos( n * 6 * 3 );
	std::vector<float> uv( n * 6 * 2 );
	int frame = 0;
	for ( auto _ : state )
	{
		::glClearColor( 0, 0, 0, 1 );
		::glClear( GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT );
		static const int corners[6] = {0, 1, 2, 2, 1, 3};
		for ( int i = 0 ; i < n ; ++i )
		{
			float x, y;
			spritePosition( i, frame, &x, &y );
			for ( int k = 0 ; k < 6 ; ++k )
			{
				const int c = corners[k];
				const float px = x + (c & 1 ? SPRITE : 0), py = y + (c & 2 ? SPRITE : 0);
				float* p = &pos[(i*6 + k) * 3];
				p[0] = 2.f * px / WIDTH - 1.f;
				p[1] = 1.f - 2.f * py / HEIGHT;
				p[2] = 0.001f;
				float* q = &uv[(i*6 + k) * 2];
				q[0] = c & 1 ? 1.f : 0.f;
				q[1] = c & 2 ? 1.f : 0.f;
			}
		}
		::glVertexPointer( 3, GL_FLOAT, 0, pos.data() );
		::glTexCoordPointer( 2, GL_FLOAT, 0, uv.data() );
		::glDrawArrays( GL_TRIANGLES, 0, n * 6 );
		GlesTestContext::present();
		++frame;
	}
	state.SetItemsProcessed( state.iterations() );

	::glDisableClientState( GL_TEXTURE_COORD_ARRAY );
	::glDisableClientState( GL_VERTEX_ARRAY );
	::glDisable( GL_TEXTURE_2D );
	::glBindTexture( GL_TEXTURE_2D, 0 );
}

BENCHMARK( Sprites_EGL_Image )->Arg( 500 )->Arg( 2000 )->Arg( 8000 )->Unit( benchmark::kMillisecond )->UseRealTime();
BENCHMARK( Sprites_HandWritten )->Arg( 500 )->Arg( 2000 )->Arg( 8000 )->Unit( benchmark::kMillisecond )->UseRealTime();
