// Frame overhead of the application shell: frames per second of the shell
// running an application that only clears and presents, against a bare SDL
// loop that polls events, clears and swaps, both headless on a 768x1024
// surface. The application clears either with the same GL call as the bare
// loop, so that the ratio shows the shell's own cost, or through the
// rendering context, as the game does.
//
// An offscreen surface's swap returns at once without waiting for the
// picture, so each loop runs twice: once as it is, where a frame costs well
// under a microsecond and any work at all shows, and once finishing the GL
// work of each frame before the swap, as a swap to a real display waits
// for it. Prints the rates and their ratios, measured in one run.
#include <framework/iphone/ShellMain.h>
#include <framework/GameHooks.h>
#include <gr/Context.h>
#include <lang/System.h>
#include <SDL.h>
#include <GLES/gl.h>
#include <stdio.h>
#include <stdlib.h>
#include <ftw.h>
#include <algorithm>
#include <string>
#include <vector>


namespace
{


const int FRAMES = 200000;
const int FINISHED_FRAMES = 3000;
const int WIDTH = 768;
const int HEIGHT = 1024;
const int ROUNDS = 5;

int64_t g_firstFrame = 0;
int64_t g_lastFrame = 0;
int		g_frames = 0;
bool	g_clearThroughContext = false;
bool	g_finish = false;


class EmptyApp :
	public framework::App
{
public:
	explicit EmptyApp( framework::OSInterface* os ) : App(os) {}

	void update( float, gr::Context* context, int ) override
	{
		int64_t now = lang::System::currentTimeMicros();
		if ( g_frames++ == 0 )
			g_firstFrame = now;
		g_lastFrame = now;
		if ( g_clearThroughContext )
			context->clear( 0xFF000000, true, false, false );
		else
			glClear( GL_COLOR_BUFFER_BIT );
		if ( g_finish )
			glFinish();
		context->present();
	}
};


double shellFramesPerSecond( bool clearThroughContext, bool finish )
{
	g_frames = 0;
	g_clearThroughContext = clearThroughContext;
	g_finish = finish;
	std::string frames = std::to_string( finish ? FINISHED_FRAMES : FRAMES );
	const char* args[] = { "shell-bench", "--headless", "--frames", frames.c_str() };
	if ( framework::runShell(4, const_cast<char**>(args)) != 0 )
		return 0;
	// frames between the first and the last update, so start-up is not counted
	return ( g_frames - 1 ) * 1e6 / double( g_lastFrame - g_firstFrame );
}

double bareFramesPerSecond( bool finish )
{
	const int frames = finish ? FINISHED_FRAMES : FRAMES;
	SDL_SetHint( SDL_HINT_VIDEODRIVER, "offscreen" );
	if ( SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 )
		return 0;
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MAJOR_VERSION, 1 );
	SDL_GL_SetAttribute( SDL_GL_CONTEXT_MINOR_VERSION, 1 );
	// the surface the shell makes for 32 bits
	SDL_GL_SetAttribute( SDL_GL_RED_SIZE, 8 );
	SDL_GL_SetAttribute( SDL_GL_GREEN_SIZE, 8 );
	SDL_GL_SetAttribute( SDL_GL_BLUE_SIZE, 8 );
	SDL_GL_SetAttribute( SDL_GL_ALPHA_SIZE, 8 );
	SDL_GL_SetAttribute( SDL_GL_DEPTH_SIZE, 0 );
	SDL_GL_SetAttribute( SDL_GL_DOUBLEBUFFER, 1 );
	SDL_Window* window = SDL_CreateWindow( "bare", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL );
	SDL_GLContext context = window ? SDL_GL_CreateContext( window ) : nullptr;
	double fps = 0;
	if ( context )
	{
		SDL_GL_SetSwapInterval( 0 );
		glClearColor( 0, 0, 0, 1 );
		// the rendering context keeps the scissor test on, so the shell's clears are scissored too
		glEnable( GL_SCISSOR_TEST );
		glScissor( 0, 0, WIDTH, HEIGHT );
		int64_t first = 0;
		for ( int frame = 0 ; frame < frames ; ++frame )
		{
			int64_t now = lang::System::currentTimeMicros();
			if ( frame == 0 )
				first = now;
			SDL_Event event;
			while ( SDL_PollEvent(&event) )
			{
			}
			glClear( GL_COLOR_BUFFER_BIT );
			if ( finish )
				glFinish();
			SDL_GL_SwapWindow( window );
		}
		fps = ( frames - 1 ) * 1e6 / double( lang::System::currentTimeMicros() - first );
		SDL_GL_DeleteContext( context );
	}
	if ( window )
		SDL_DestroyWindow( window );
	SDL_Quit();
	return fps;
}

int removeEntry( const char* path, const struct stat*, int, struct FTW* )
{
	return remove( path );
}

double median( std::vector<double> values )
{
	std::sort( values.begin(), values.end() );
	return values[values.size() / 2];
}


} // namespace


void framework::configure( framework::App::Configuration& config, framework::OSInterface& )
{
	config.orientation = 3;
	config.bits = 32;
	// above 60 the timer follows no refresh and no pacing: frames run as fast as they can
	config.framerate = 1000;
}

framework::App* framework::init( framework::OSInterface* os, gr::Context* )
{
	return new EmptyApp( os );
}


int main()
{
	char home[] = "/tmp/qo-bench-XXXXXX";
	if ( mkdtemp(home) )
		setenv( "XDG_DATA_HOME", home, 1 );

	for ( bool finish : { false, true } )
	{
		std::vector<double> bare;
		std::vector<double> shell;
		std::vector<double> shellContext;
		for ( int round = 0 ; round < ROUNDS ; ++round )
		{
			bare.push_back( bareFramesPerSecond(finish) );
			shell.push_back( shellFramesPerSecond(false, finish) );
			shellContext.push_back( shellFramesPerSecond(true, finish) );
		}
		double b = median( bare );
		double s = median( shell );
		double c = median( shellContext );
		printf( "%s, median of %d rounds of %d frames\n", finish ? "GL work finished before each swap" : "swap as it is",
			ROUNDS, finish ? FINISHED_FRAMES : FRAMES );
		printf( "  bare SDL loop: %.0f frames/s\n", b );
		printf( "  shell, clearing with glClear: %.0f frames/s, ratio %.3f\n", s, b > 0 ? s / b : 0.0 );
		printf( "  shell, clearing through the context: %.0f frames/s, ratio %.3f\n", c, b > 0 ? c / b : 0.0 );
	}
	nftw( home, removeEntry, 16, FTW_DEPTH | FTW_PHYS );
	return 0;
}
