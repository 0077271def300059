/*
 * Holds the shared parts of the rendering context. These are the per-frame counters, the
 * RenderScene scope that brackets a scene with beginScene and endScene, the empty hibernate and
 * resume steps, and the mapping of device points into the current orientation.
 */
#include <gr/Context.h>


namespace gr
{


void Context::Statistics::reset()
{
	renderedFrames = 0;
	renderedLines = 0;
	renderedPoints = 0;
	renderedTriangles = 0;
	renderedPrimitives = 0;
	renderedImages = 0;
	renderedImageFlushes = 0;
	allocatedTextureMemory = 0;
	allocatedTextures = 0;
	allocatedImageMemory = 0;
	allocatedImages = 0;
}

Context::RenderScene::RenderScene( Context* context ) :
	m_context( context )
{
	// a throwing beginScene leaves through the constructor, and the member drops the reference
	m_context->beginScene();
}

Context::RenderScene::~RenderScene()
{
	// Running in the destructor means the scene is ended on normal exit and on exception alike.
	m_context->endScene();
}

Context::Context() :
	m_textureShadowing( false )
{
}

void Context::hibernateContext()
{
}

void Context::resumeContext()
{
}

// The original point is saved first because each case reads both coordinates. For ORIENTATION_90
// with height 480, the device point (10, 20) becomes (20, 470).
void Context::transformPointToScreen( int& x, int& y ) const
{
	const int x0 = x;
	const int y0 = y;
	switch ( orientation() )
	{
	case ORIENTATION_90:
		x = y0;
		y = height() - x0;
		break;
	case ORIENTATION_180:
		x = width() - x0;
		y = height() - y0;
		break;
	case ORIENTATION_270:
		x = width() - y0;
		y = x0;
		break;
	default:
		break;
	}
}


} // gr
