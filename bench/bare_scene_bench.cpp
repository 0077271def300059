// The bare limit of the bench/game-content scene on this machine: the same 500 boxes
// stepped by Box2D alone, every 1/30 s of a clock that gives each frame 1/60 s, and
// drawn as 500 turned, textured, blended sprites with one hand-written GL ES draw
// straight into a 1024x768 window, two frames kept in flight as the shell keeps them.
// No engine, no scripts, no batching. Held equal with the engine's run: the world and
// its steps, the window and its pixel format, and the pixels drawn: each box is the
// game art's wood_1x1 sprite, 24 pixels square (20 a metre and its 2-pixel skin on
// every side), drawn with the art's own fill, outline and grain.
//
// Usage: bare_scene_bench [--frames N]   (default 600; the window is offscreen unless
// SDL_VIDEODRIVER says otherwise). Prints the frame rate as qo-game --frames does, so
// bench/frame-rate.sh can set the two side by side.
#include <framework/iphone/FrameFence.h>
#include <box2d/box2d.h>
#include <SDL.h>
#include <GLES/gl.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>


namespace
{


const int WIDTH = 1024;
const int HEIGHT = 768;
const int COLUMNS = 25;
const int ROWS = 20;
const float PIXELS_PER_METRE = 20.f;
const float CAMERA_TOP = -700.f;
const float STEP = 1.f / 30.f;
const float FRAME_TIME = 1.f / 60.f;
const int TEXTURE_SIZE = 32;
/** The game art draws a block over its skin: 2 pixels larger on every side than its 20 a metre. */
const int BLOCK_SKIN = 2;
const int SPRITE_SIZE = int( PIXELS_PER_METRE ) + 2 * BLOCK_SKIN;
/** The art's outline is this wide. */
const int OUTLINE = 2;

/** A wooden box as the game's art draws it: a fill, a 2-pixel outline and a grain every five rows. */
GLuint makeBoxTexture()
{
	std::vector<unsigned char> rgba( TEXTURE_SIZE * TEXTURE_SIZE * 4, 0 );
	for ( int y = 0 ; y < SPRITE_SIZE ; ++y )
	{
		for ( int x = 0 ; x < SPRITE_SIZE ; ++x )
		{
			const bool edge = x < OUTLINE || y < OUTLINE || x >= SPRITE_SIZE - OUTLINE || y >= SPRITE_SIZE - OUTLINE;
			const bool grain = y >= 4 && y < SPRITE_SIZE - 3 && y % 5 == 4 && x >= 3 && x < SPRITE_SIZE - 3;
			unsigned char* p = &rgba[( y * TEXTURE_SIZE + x ) * 4];
			p[0] = edge || grain ? 96 : 196;
			p[1] = edge || grain ? 60 : 140;
			p[2] = edge || grain ? 24 : 78;
			p[3] = 255;
		}
	}
	GLuint texture = 0;
	glGenTextures( 1, &texture );
	glBindTexture( GL_TEXTURE_2D, texture );
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR );
	glTexParameteri( GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR );
	glTexImage2D( GL_TEXTURE_2D, 0, GL_RGBA, TEXTURE_SIZE, TEXTURE_SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data() );
	return texture;
}

b2Body* addBox( b2World& world, float x, float y, float w, float h, float density, float friction, float restitution )
{
	b2BodyDef def;
	def.type = density == 0.f ? b2_staticBody : b2_dynamicBody;
	def.position.Set( x, y );
	def.angularDamping = 1.f;
	b2Body* body = world.CreateBody( &def );
	b2PolygonShape shape;
	shape.SetAsBox( w * 0.5f, h * 0.5f );
	b2FixtureDef fixture;
	fixture.shape = &shape;
	fixture.friction = friction;
	fixture.restitution = restitution;
	fixture.density = density;
	body->CreateFixture( &fixture );
	return body;
}

/** Two triangles of a box turned about its centre, in window pixels, with texture coordinates. */
void addQuad( std::vector<GLfloat>& out, const b2Body* body )
{
	const b2Vec2 centre = body->GetPosition();
	const float cx = centre.x * PIXELS_PER_METRE;
	const float cy = centre.y * PIXELS_PER_METRE - CAMERA_TOP;
	const float c = std::cos( body->GetAngle() ), s = std::sin( body->GetAngle() );
	const float half = SPRITE_SIZE * 0.5f;
	const float t = float( SPRITE_SIZE ) / TEXTURE_SIZE;
	const float corners[4][4] = { {-half, -half, 0, 0}, {half, -half, t, 0}, {half, half, t, t}, {-half, half, 0, t} };
	const int order[6] = { 0, 1, 2, 0, 2, 3 };
	for ( int i : order )
	{
		const float* k = corners[i];
		out.push_back( cx + c * k[0] - s * k[1] );
		out.push_back( cy + s * k[0] + c * k[1] );
		out.push_back( k[2] );
		out.push_back( k[3] );
	}
}


} // namespace


int main( int argc, char** argv )
{
	int frames = 600;
	for ( int i = 1 ; i + 1 < argc ; ++i )
		if ( std::strcmp(argv[i], "--frames") == 0 )
			frames = std::atoi( argv[i + 1] );
	if ( frames <= 0 )
	{
		std::fprintf( stderr, "Usage: bare_scene_bench [--frames N]\n" );
		return 2;
	}

	if ( !std::getenv("SDL_VIDEODRIVER") )
		SDL_SetHint( SDL_HINT_VIDEODRIVER, "offscreen" );
	if ( SDL_Init(SDL_INIT_VIDEO) != 0 )
	{
		std::fprintf( stderr, "SDL: %s\n", SDL_GetError() );
		return 1;
	}
	// the game's own settings: GL ES 1.1, 16 bits a pixel, no depth buffer
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 1 );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 1 );
	SDL_GL_SetAttribute( SDL_GL_RED_SIZE, 5 );
	SDL_GL_SetAttribute( SDL_GL_GREEN_SIZE, 6 );
	SDL_GL_SetAttribute( SDL_GL_BLUE_SIZE, 5 );
	SDL_GL_SetAttribute( SDL_GL_ALPHA_SIZE, 0 );
	SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 0 );
	SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
	SDL_Window* window = SDL_CreateWindow( "bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, WIDTH, HEIGHT,
		SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN );
	SDL_GLContext context = window ? SDL_GL_CreateContext( window ) : nullptr;
	if ( !context )
	{
		std::fprintf( stderr, "SDL: %s\n", SDL_GetError() );
		return 1;
	}
	SDL_GL_SetSwapInterval( 0 );

	b2World world( b2Vec2(0.f, 20.f) );
	addBox( world, 20.f, 0.5f, 80.f, 1.f, 0.f, 0.9f, 0.1f );
	std::vector<b2Body*> boxes;
	for ( int row = 1 ; row <= ROWS ; ++row )
		for ( int column = 1 ; column <= COLUMNS ; ++column )
			boxes.push_back( addBox(world, 6.f + column * 1.1f + float(row % 2) * 0.5f, -2.f - row * 1.1f, 1.f, 1.f, 1.f, 0.6f, 0.1f) );

	glViewport( 0, 0, WIDTH, HEIGHT );
	glMatrixMode( GL_PROJECTION );
	glLoadIdentity();
	glOrthof( 0.f, float(WIDTH), float(HEIGHT), 0.f, -1.f, 1.f );
	glMatrixMode( GL_MODELVIEW );
	glLoadIdentity();
	glClearColor( 120.f / 255.f, 160.f / 255.f, 200.f / 255.f, 1.f );
	glEnable( GL_TEXTURE_2D );
	glBindTexture( GL_TEXTURE_2D, makeBoxTexture() );
	glTexEnvi( GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE );
	glEnable( GL_BLEND );
	glBlendFunc( GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA );
	glEnableClientState( GL_VERTEX_ARRAY );
	glEnableClientState( GL_TEXTURE_COORD_ARRAY );

	std::vector<GLfloat> vertices;
	vertices.reserve( boxes.size() * 6 * 4 );
	float pending = 0.f;
	double seconds = 0.0;
	{
		framework::FrameFence fence;
		const auto start = std::chrono::steady_clock::now();
		for ( int frame = 0 ; frame < frames ; ++frame )
		{
			SDL_Event event;
			while ( SDL_PollEvent(&event) )
			{
			}
			pending += FRAME_TIME;
			while ( pending >= STEP )
			{
				world.Step( STEP, 10, 10 );
				pending -= STEP;
			}
			world.ClearForces();

			vertices.clear();
			for ( const b2Body* body : boxes )
				addQuad( vertices, body );
			glClear( GL_COLOR_BUFFER_BIT );
			glVertexPointer( 2, GL_FLOAT, 4 * sizeof(GLfloat), vertices.data() );
			glTexCoordPointer( 2, GL_FLOAT, 4 * sizeof(GLfloat), vertices.data() + 2 );
			glDrawArrays( GL_TRIANGLES, 0, GLsizei(vertices.size() / 4) );
			SDL_GL_SwapWindow( window );
			fence.frameSwapped();
		}
		seconds = std::chrono::duration<double>( std::chrono::steady_clock::now() - start ).count();
	}
	std::printf( "%d frames in %.3f s: %.1f frames per second\n", frames, seconds, seconds > 0.0 ? frames / seconds : 0.0 );

	SDL_GL_DeleteContext( context );
	SDL_DestroyWindow( window );
	SDL_Quit();
	return 0;
}
