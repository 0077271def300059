/*
 * Renders a loaded ParticleSystem on a RecordingContext, which logs each graphics call as text and
 * reports whatever platform value a test sets. The fixture runs in a temporary working folder
 * holding fx/smoke.txt, loads the system, clears the call log and sets a projection and viewport
 * chosen so screen positions are easy to work out. Tests add particle records straight into the
 * system's emissions, call render, and compare the call log and the primitive's vertex data. The
 * platform value picks the path: one only writes a trace, one writes device-unit positions, one
 * writes pixel positions, and one writes camera-space integer positions with an index list.
 */
#include <DebugTraceCapture.h>
#include <ParticleDescriptionFile.h>
#include <RecordingContext.h>
#include <TempFolder.h>
#include <hgr/Camera.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/ParticleSystem.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <float.h>
#include <math.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>


namespace
{


typedef hgr::ParticleSystem	ParticleSystem;

// Values written to context->platformValue; each one selects one of the render paths tested below.
const int PLATFORM_DX = 0;
const int PLATFORM_GLES = 1;
const int PLATFORM_N3D = 4;
const int PLATFORM_GLES2 = 5;

/**
 * One loaded system (2 emissions of 3 particles, 4 frames) drawn on a
 * recording context whose projection puts w = z, through a camera at the
 * origin looking along +z with its front plane at 1. The viewport is
 * 200 x 100 pixels, so a device unit is 100 pixels across and 50 down.
 */
class ParticleRenderTest :
	public ::testing::Test
{
protected:
	// Becomes the working directory in SetUp, so the relative path fx/smoke.txt resolves inside
	// it.
	TempFolder								folder;
	// Restored in TearDown, so later tests run in the directory they started in.
	std::string								oldDir;
	lang::Ptr<RecordingContext>				context;
	lang::Ptr<hgr::DefaultResourceManager>	manager;
	lang::Ptr<ParticleSystem>				system;
	hgr::Camera								camera;

	void SetUp() override
	{
		char cwd[4096];
		// Falls back to "/" if getcwd fails, so TearDown still has a directory to return to.
		oldDir = getcwd( cwd, sizeof(cwd) ) ? cwd : "/";
		ASSERT_EQ( 0, chdir(folder.path().c_str()) );
		mkdir( "fx", 0700 );
		folder.write( "fx/smoke.txt", particleDescription() );
		context = new RecordingContext;
		context->files = {"fx/spark.png"};
		context->setViewport( gr::Rect(0, 0, 200, 100) );
		// Identity except the last row, so w takes z: (2, 1, 10) projects to clip (2, 1, 10, 10)
		// and to device (0.2, 0.1).
		math::float4x4 proj( 1.0f );
		proj(3, 2) = 1.0f;
		proj(3, 3) = 0.0f;
		context->setProjection( proj );
		manager = new hgr::DefaultResourceManager( context );
		loadSystem();
	}

	// The system is released before the manager it was loaded through, and then the working
	// directory is restored.
	void TearDown() override
	{
		system = nullptr;
		manager = nullptr;
		EXPECT_EQ( 0, chdir(oldDir.c_str()) );
	}

	// Rewrites the description with the given changes and loads a fresh system; the log is cleared
	// so a test sees only its own render calls.
	void loadSystem( const std::vector<std::pair<std::string, std::string>>& changes = {} )
	{
		folder.write( "fx/smoke.txt", particleDescription(changes) );
		system = new ParticleSystem( context, "fx/smoke.txt", manager, "", "" );
		context->calls.clear();
	}

	/** Size 2, colour (1.2, 0.5, -0.1), alpha 1, frame 3 (the texture rectangle (0.5, 0.5) to (1, 1)). */
	static ParticleSystem::Particle particleAt( const math::float3& position )
	{
		ParticleSystem::Particle p;
		// Zeroing first leaves velocity, rotation and elasticity at 0 unless a test sets them.
		memset( &p, 0, sizeof(p) );
		p.size = 2.0f;
		p.color[0] = 1.2f;
		p.color[1] = 0.5f;
		p.color[2] = -0.1f;
		p.alpha = 1.0f;
		p.frame = 3;
		p.position = position;
		return p;
	}

	void addParticle( const ParticleSystem::Particle& p )
	{
		// The first particle creates an emission when the system has none.
		if ( system->emissions().size() == 0 )
			system->emissions().resize( 1 );
		system->emissions()[0].particles.add( p );
	}

	void draw( int platform )
	{
		context->platformValue = platform;
		system->render( context, &camera, 0 );
	}

	math::float4 vertex( gr::VertexFormat::DataType dt, int index ) const
	{
		math::float4 v;
		system->primitive()->getVertexData( dt, index, &v, 1 );
		return v;
	}

	uint32_t diffuse( int index ) const
	{
		unsigned char* data;
		int pitch;
		// Reads the raw 32-bit colour word at pitch * index. The tests compare it as alpha in the
		// top byte, then red, green and blue.
		system->primitive()->getVertexDataPtr( gr::VertexFormat::DT_DIFFUSE, &data, &pitch );
		uint32_t word;
		memcpy( &word, data + pitch * index, sizeof(word) );
		return word;
	}

	/** The angle of the first screen-space quad's horizontal axis, in pixels. */
	float quadAngle() const
	{
		// vertices 0 and 1 are c - A + B and c + A + B
		math::float4 v0 = vertex( gr::VertexFormat::DT_POSITION, 0 ), v1 = vertex( gr::VertexFormat::DT_POSITION, 1 );
		// Device units are scaled by 100 and 50, the pixel size of a device unit in x and y, so
		// the angle is measured on screen.
		return atan2f( (v1.y - v0.y) * 50.0f, (v1.x - v0.x) * 100.0f );
	}
};

void expectNear( const math::float4& expected, const math::float4& actual )
{
	EXPECT_NEAR( expected.x, actual.x, 1e-5f );
	EXPECT_NEAR( expected.y, actual.y, 1e-5f );
	EXPECT_NEAR( expected.z, actual.z, 1e-5f );
	EXPECT_NEAR( expected.w, actual.w, 1e-5f );
}


} // namespace


TEST_F( ParticleRenderTest, OnThisContextOnlyTheTraceIsWritten )
{
	addParticle( particleAt(math::float3(0, 0, 10)) );
	debugTrace().clear();
	draw( PLATFORM_GLES );
	// On this path the render timer reads 0, no call reaches the context and no primitive is made.
	EXPECT_EQ( 0.0f, system->renderTimer() );
	EXPECT_EQ( "Particle systems used but ParticleSystem::render() not implemented on this platform!\n", debugTrace() );
	EXPECT_TRUE( context->calls.empty() );
	EXPECT_EQ( nullptr, system->primitive() );
}

TEST_F( ParticleRenderTest, OtherPassesAndEmptySystemsDrawNothing )
{
	debugTrace().clear();
	// With no particles, neither path writes the trace or any call, and a render in pass 1 draws
	// nothing even with a particle; the timer stays at -FLT_MAX.
	draw( PLATFORM_GLES );
	draw( PLATFORM_GLES2 );
	addParticle( particleAt(math::float3(0, 0, 10)) );
	system->render( context, &camera, 1 );
	EXPECT_EQ( -FLT_MAX, system->renderTimer() );
	EXPECT_EQ( "", debugTrace() );
	EXPECT_TRUE( context->calls.empty() );
}

TEST_F( ParticleRenderTest, DeviceUnitPath )
{
	addParticle( particleAt(math::float3(2, 1, 10)) );
	// Two passes on the shader, so the six vertices are drawn once in each pass.
	context->passes = 2;
	draw( PLATFORM_GLES2 );
	EXPECT_EQ( 0.0f, system->renderTimer() );
	// The dynamic buffer has room for 36 vertices: 2 emissions of 3 particles at 6 vertices each.
	// The projection is set to identity because positions are already written in device units.
	EXPECT_EQ( (std::vector<std::string>{"getDynamicPrimitive 3 36 0", "lock 2", "unlock", "setShader", "begin",
		"setMatrix PROJTM identity", "beginPass 0", "render 6 0", "endPass", "beginPass 1", "render 6 0", "endPass", "end"}),
		context->calls );

	// half an edge is 10 pixels: 0.1 across and 0.2 down in device units
	const float x[6] = {0.1f, 0.3f, 0.3f, 0.1f, 0.3f, 0.1f};
	const float y[6] = {0.3f, 0.3f, -0.1f, 0.3f, -0.1f, -0.1f};
	const float u[6] = {0.5f, 1, 1, 0.5f, 1, 0.5f};
	const float v[6] = {0.5f, 0.5f, 1, 0.5f, 1, 1};
	for ( int i = 0 ; i < 6 ; ++i )
	{
		SCOPED_TRACE( i );
		// The centre (2, 1, 10) sits at device (0.2, 0.1), with z 1 and w 1/10. In the colour, 1.2
		// clamps to FF, 0.5 gives 127.5 cut to 7F and -0.1 gives 0, under alpha FF.
		expectNear( math::float4(x[i], y[i], 1.0f, 0.1f), vertex(gr::VertexFormat::DT_POSITION, i) );
		expectNear( math::float4(u[i], v[i], 0, 0), vertex(gr::VertexFormat::DT_TEX0, i) );
		EXPECT_EQ( 0xFFFF7F00u, diffuse(i) );
	}

	// the buffer is made once and refilled
	context->calls.clear();
	draw( PLATFORM_GLES2 );
	// The second draw begins at lock, so no new buffer is asked for.
	EXPECT_EQ( "lock 2", context->calls.at(0) );
}

TEST_F( ParticleRenderTest, PixelPath )
{
	addParticle( particleAt(math::float3(2, 1, 10)) );
	draw( PLATFORM_DX );
	// A pretransformed buffer, so no matrix is set.
	EXPECT_EQ( (std::vector<std::string>{"createPrimitive 3 36 0 2", "lock 2", "unlock", "setShader", "begin",
		"beginPass 0", "render 6 0", "endPass", "end"}), context->calls );

	// centre (120, 45) in pixels, half an edge 10 pixels
	const float x[6] = {110, 130, 130, 110, 130, 110};
	// Device (0.2, 0.1) maps to pixels ((0.2 + 1) * 100, (1 - 0.1) * 50) = (120, 45), with y
	// growing downward.
	const float y[6] = {35, 35, 55, 35, 55, 55};
	for ( int i = 0 ; i < 6 ; ++i )
	{
		SCOPED_TRACE( i );
		expectNear( math::float4(x[i], y[i], 1.0f, 0.1f), vertex(gr::VertexFormat::DT_POSITIONT, i) );
		EXPECT_EQ( 0xFFFF7F00u, diffuse(i) );
	}
}

TEST_F( ParticleRenderTest, CameraSpacePath )
{
	addParticle( particleAt(math::float3(-2.7f, 1.5f, 10)) );
	addParticle( particleAt(math::float3(5, 5, 20)) );
	draw( PLATFORM_N3D );
	// Each particle takes four vertices and six indices, so the buffer holds 24 and 36 for six
	// particles. Both particles are drawn, 8 vertices and 12 indices, with world and view at
	// identity because positions are already in camera space.
	EXPECT_EQ( (std::vector<std::string>{"createPrimitive 3 24 36 2", "lock 2", "unlock", "setShader", "begin",
		"setMatrix WORLDTM identity", "setMatrix VIEWTM identity", "beginPass 0", "render 8 12", "endPass", "end"}),
		context->calls );
	// Texture coordinates are stored times 4096 and scaled back by 1/4096, so frame 3's corner at
	// 0.5 is stored as 2048.
	EXPECT_EQ( math::float4(1.0f/4096, 0, 0, 0), system->primitive()->vertexTextureCoordinateScaleBias() );

	// corners cut towards zero: (-3.7, 2.5), (-1.7, 2.5), (-1.7, 0.5), (-3.7, 0.5)
	const float x[4] = {-3, -1, -1, -3};
	const float y[4] = {2, 2, 0, 0};
	const float u[4] = {2048, 4096, 4096, 2048};
	const float v[4] = {2048, 2048, 4096, 4096};
	for ( int i = 0 ; i < 4 ; ++i )
	{
		SCOPED_TRACE( i );
		EXPECT_EQ( math::float4(x[i], y[i], 10, 0), vertex(gr::VertexFormat::DT_POSITION, i) );
		EXPECT_EQ( math::float4(u[i], v[i], 0, 0), vertex(gr::VertexFormat::DT_TEX0, i) );
	}
	int indices[12];
	system->primitive()->getIndices( 0, indices, 12 );
	// Each quad is two triangles, 0-2-1 and 0-3-2, offset by four vertices for the next quad.
	EXPECT_EQ( (std::vector<int>{0, 2, 1, 0, 3, 2, 4, 6, 5, 4, 7, 6}), std::vector<int>(indices, indices + 12) );
}

TEST_F( ParticleRenderTest, FrontPlane )
{
	// Just beyond the front plane, so the particle is drawn. The next float towards zero is
	// already left out, and so is a particle behind the camera.
	const float nearZ = camera.front() + 0.00001f;
	struct Case
	{
		float	z;
		int		vertices;
	};
	const Case cases[] =
	{
		{nearZ,						6},
		{nextafterf(nearZ, 0.0f),	0},
		{-10.0f,					0},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.z );
		// restart is called before each case so the vertex count covers only the particle added
		// here.
		system->restart();
		addParticle( particleAt(math::float3(0, 0, c.z)) );
		context->calls.clear();
		draw( PLATFORM_GLES2 );
		// vertexRangeEnd counts the vertices written; when there are none, begin is never called.
		EXPECT_EQ( c.vertices, system->primitive()->vertexRangeEnd() );
		// nothing to draw: no pass runs
		EXPECT_EQ( c.vertices > 0 ? 1 : 0, (int)std::count(context->calls.begin(), context->calls.end(), "begin") );
	}
}

TEST_F( ParticleRenderTest, QuadsStaySquareInPixelsAndTurn )
{
	struct Case
	{
		const char*		view;
		math::float3	right;
		math::float3	up;
		math::float3	forward;
		float			rotation;
		float			angle;
	};
	const float c30 = cosf( float(M_PI) / 6 ), s30 = 0.5f;
	// With CAMERAUP the quad follows the camera's roll, so only the particle's rotation turns it
	// on screen. With WORLDUP, a camera whose right axis tilts up by 30 degrees shows the quad at
	// +π/6, tilting down gives -π/6, and the particle's rotation adds to that. The last two cases
	// look along +y and -y and still give angle 0.
	const Case cases[] =
	{
		{"CAMERAUP",	{c30, s30, 0},	{-s30, c30, 0},	{0, 0, 1},	0.0f,	0.0f},
		{"CAMERAUP",	{1, 0, 0},		{0, 1, 0},		{0, 0, 1},	0.5f,	0.5f},
		{"WORLDUP",		{c30, s30, 0},	{-s30, c30, 0},	{0, 0, 1},	0.0f,	float(M_PI) / 6},
		{"WORLDUP",		{c30, -s30, 0},	{s30, c30, 0},	{0, 0, 1},	0.0f,	-float(M_PI) / 6},
		{"WORLDUP",		{c30, -s30, 0},	{s30, c30, 0},	{0, 0, 1},	0.25f,	0.25f - float(M_PI) / 6},
		{"WORLDUP",		{1, 0, 0},		{0, 0, -1},		{0, 1, 0},	0.0f,	0.0f},
		{"WORLDUP",		{1, 0, 0},		{0, 0, 1},		{0, -1, 0},	0.0f,	0.0f},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( std::string(c.view) + " " + std::to_string(c.angle) );
		loadSystem( {{"textureview", c.view}} );
		math::float3x4 world( 1.0f );
		world.setColumn( 0, c.right );
		world.setColumn( 1, c.up );
		world.setColumn( 2, c.forward );
		camera.setWorldTransform( world );
		ParticleSystem::Particle p = particleAt( math::float3(0, 0, 10) );
		p.rotation = c.rotation;
		addParticle( p );
		draw( PLATFORM_GLES2 );
		EXPECT_NEAR( c.angle, quadAngle(), 1e-5f );

		// the two axes have the same length in pixels whatever the viewport's aspect
		math::float4 v0 = vertex( gr::VertexFormat::DT_POSITION, 0 ), v1 = vertex( gr::VertexFormat::DT_POSITION, 1 );
		math::float4 v2 = vertex( gr::VertexFormat::DT_POSITION, 2 );
		// Both edges are the same length in pixels, though the viewport is twice as wide as it is
		// high, so the quad stays square on screen.
		EXPECT_NEAR( hypotf((v1.x-v0.x)*100, (v1.y-v0.y)*50), hypotf((v2.x-v1.x)*100, (v2.y-v1.y)*50), 1e-3f );
	}
}

TEST_F( ParticleRenderTest, StretchedQuadsFollowTheVelocity )
{
	loadSystem( {{"particlespriteelasticity", "CONSTANT 1"}} );
	ParticleSystem::Particle p = particleAt( math::float3(0, 0, 10) );
	// Elasticity 1 with a velocity along x stretches the quad along the motion.
	p.elasticity = 1.0f;
	p.velocity = math::float3( 1, 0, 0 );
	addParticle( p );
	// a particle whose stretched corner lies behind the front plane is left out
	ParticleSystem::Particle behind = p;
	// A velocity of 20 along z moves a stretched corner behind the front plane, so this particle
	// draws nothing and only six vertices remain.
	behind.velocity = math::float3( 0, 0, 20 );
	addParticle( behind );
	draw( PLATFORM_GLES2 );
	ASSERT_EQ( 6, system->primitive()->vertexRangeEnd() );

	// corners (-1, 1), (1, 1), (1, -1) at z 10 project to a tenth of that
	const float x[6] = {0.1f, 0.1f, -0.1f, 0.1f, -0.1f, -0.1f};
	const float y[6] = {0.1f, -0.1f, -0.1f, 0.1f, -0.1f, 0.1f};
	for ( int i = 0 ; i < 6 ; ++i )
	{
		SCOPED_TRACE( i );
		math::float4 pos = vertex( gr::VertexFormat::DT_POSITION, i );
		EXPECT_NEAR( x[i], pos.x, 1e-6f );
		EXPECT_NEAR( y[i], pos.y, 1e-6f );
	}
}

TEST_F( ParticleRenderTest, ColourBytesClampAndCut )
{
	struct Case
	{
		float		alpha;
		float		color[3];
		uint32_t	word;
	};
	// Each byte is the channel times 255, clamped to 0..255 and cut towards zero: 0.5 gives 127
	// (7F), 0.25 gives 63 (3F), 0.004 gives 1, 0.003 gives 0, 2.0 gives FF and alpha -1 gives 00.
	const Case cases[] =
	{
		{1.0f,	{1.2f, 0.5f, -0.1f},	0xFFFF7F00u},
		{0.5f,	{0.0f, 1.0f, 0.25f},	0x7F00FF3Fu},
		{-1.0f,	{2.0f, 0.003f, 0.004f},	0x00FF0001u},
	};
	for ( const Case& c : cases )
	{
		system->restart();
		ParticleSystem::Particle p = particleAt( math::float3(0, 0, 10) );
		p.alpha = c.alpha;
		memcpy( p.color, c.color, sizeof(p.color) );
		addParticle( p );
		draw( PLATFORM_DX );
		// Vertex 5 is the last vertex of the only quad.
		EXPECT_EQ( c.word, diffuse(5) );
	}
}

TEST_F( ParticleRenderTest, RecordsBeyondTheBufferOrTheFrameTableAreLeftOut )
{
	// 2 emissions of 3 particles fit; a seventh particle and a frame outside the table do not
	system->emissions().resize( 2 );
	for ( int i = 0 ; i < 5 ; ++i )
		system->emissions()[0].particles.add( particleAt(math::float3(0, 0, 10)) );
	for ( int i = 0 ; i < 3 ; ++i )
		system->emissions()[1].particles.add( particleAt(math::float3(0, 0, 10)) );
	system->emissions()[1].particles[0].frame = 4;
	draw( PLATFORM_GLES2 );
	// 36 vertices are six full quads, the buffer's whole size, although eight records were added.
	EXPECT_EQ( 36, system->primitive()->vertexRangeEnd() );
}
