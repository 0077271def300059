/*
 * Tests building a particle system from a text description file. A fixture makes a temporary
 * folder the working directory and writes descriptions under fx/ and other/. It also supplies a
 * recording context that reports which texture paths exist and logs calls, loads and creations.
 * Systems are built either through the constructor or through a DefaultResourceManager, which
 * keeps one prototype per description path and hands out copies sharing its Description. The tests
 * cover folder resolution, the frame grid, the empty state after loading or restarting, copying,
 * error texts, and the order in which the manager releases what it holds.
 */
#include <ErrorText.h>
#include <ParticleDescriptionFile.h>
#include <RecordingContext.h>
#include <TempFolder.h>
#include <hgr/Camera.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <hgr/ParticleSystem.h>
#include <io/IOException.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <float.h>
#include <sys/stat.h>
#include <unistd.h>


namespace
{


typedef hgr::ParticleSystem	ParticleSystem;

/**
 * Description files in a folder of their own, which is the working folder
 * meanwhile, so that names are relative as the engine passes them.
 */
class ParticleSystemTest :
	public ::testing::Test
{
protected:
	// Serves as the working directory during each test, so description and texture names resolve
	// relative to it as the engine passes them.
	TempFolder								folder;
	// Working directory from before SetUp, returned to in TearDown.
	std::string								oldDir;
	lang::Ptr<RecordingContext>				context;
	// Built on context in SetUp, so every test that goes through it shares the context's counters
	// and logs.
	lang::Ptr<hgr::DefaultResourceManager>	manager;

	void SetUp() override
	{
		char cwd[4096];
		// If getcwd fails, TearDown falls back to the root folder rather than an unset path.
		oldDir = getcwd( cwd, sizeof(cwd) ) ? cwd : "/";
		// A fatal failure here skips the test body, so nothing is written outside the temporary
		// folder.
		ASSERT_EQ( 0, chdir(folder.path().c_str()) );
		// Return values are ignored; both folders are created fresh in the new temporary folder.
		mkdir( "fx", 0700 );
		mkdir( "other", 0700 );
		folder.write( "fx/smoke.txt", particleDescription() );
		context = new RecordingContext;
		// Only these paths load as textures; a name resolving anywhere else fails to open, as
		// LoadErrorsPassUnchanged expects for fx/missing.png.
		context->files = {"fx/spark.png", "gfx/spark.png", "other/spark.png"};
		manager = new hgr::DefaultResourceManager( context );
	}

	void TearDown() override
	{
		// The manager is dropped before Globals::cleanup and before the working directory changes
		// back.
		manager = nullptr;
		hgr::Globals::cleanup();
		EXPECT_EQ( 0, chdir(oldDir.c_str()) );
	}

	// With empty folder arguments, texture and shader names resolve against the description file's
	// own folder (fx for fx/smoke.txt).
	ParticleSystem* load( const char* name, const char* textureFolder = "", const char* shaderFolder = "" )
	{
		return new ParticleSystem( context, name, manager, textureFolder, shaderFolder );
	}

	// The static_cast holds only because every shader in these tests comes from RecordingContext.
	static RecordingContext::RecordingShader* shaderOf( const ParticleSystem* ps )
	{
		return static_cast<RecordingContext::RecordingShader*>( ps->description()->shader.ptr() );
	}
};


} // namespace


TEST_F( ParticleSystemTest, TextureAndShaderComeFromTheGivenOrTheDescriptionsFolder )
{
	struct Case
	{
		const char*	textureFolder;
		const char*	shaderFolder;
		const char*	texture;
		const char*	shader;
	};
	// "gfx" and "gfx/" both yield gfx/spark.png, so a trailing slash is optional; a shader folder
	// is joined the same way to give shaders/sprite-alpha.
	const Case cases[] =
	{
		{"",		"",			"fx/spark.png",		"fx/sprite-alpha"},
		{"gfx",		"",			"gfx/spark.png",	"fx/sprite-alpha"},
		{"gfx/",	"shaders",	"gfx/spark.png",	"shaders/sprite-alpha"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.texture );
		// Cleared each round so the single expected setTexture call belongs to this case alone.
		context->calls.clear();
		lang::Ptr<ParticleSystem> ps = load( "fx/smoke.txt", c.textureFolder, c.shaderFolder );
		ParticleSystem::Description* desc = ps->description();
		EXPECT_EQ( lang::String(c.texture), desc->texture->getName() );
		EXPECT_EQ( lang::String(c.shader), desc->shader->name() );
		// The shader's texture is the same object the description holds, not a second load.
		EXPECT_EQ( desc->texture.ptr(), shaderOf(ps)->texture() );
		EXPECT_EQ( std::vector<std::string>{"setTexture BASEMAP"}, context->calls );
		EXPECT_EQ( lang::String("fx/smoke.txt"), ps->name() );
		// 0x91 is the flag value after loading, and a copy keeps it unchanged (see
		// CopiesShareTheDescriptionAndStartAfresh).
		EXPECT_EQ( 0x91u, ps->flags() );
	}
}

TEST_F( ParticleSystemTest, WithoutManagerTheInstalledOneServes )
{
	lang::Ptr<ParticleSystem> ps = new ParticleSystem( context, "fx/smoke.txt", nullptr, "", "" );
	// A null manager makes the constructor use the installed one, so the second build below finds
	// the texture already loaded and the count stays 1.
	EXPECT_EQ( 1, context->textureLoads["fx/spark.png"] );
	ps = new ParticleSystem( context, "fx/smoke.txt", nullptr, "", "" );
	EXPECT_EQ( 1, context->textureLoads["fx/spark.png"] );
}

TEST_F( ParticleSystemTest, FrameGridTable )
{
	struct Case
	{
		int		frames;
		float	size;
		int		frame;
		float	u;
		float	v;
	};
	// Frames form a square grid of side sqrt(frames), stored row by row; for 25 frames, side 5,
	// size 0.2, frame 7 is column 2, row 1, giving u 0.4, v 0.2.
	const Case cases[] =
	{
		{1,		1.0f,	0,	0.0f,	0.0f},
		{4,		0.5f,	3,	0.5f,	0.5f},
		{16,	0.25f,	5,	0.25f,	0.25f},
		{16,	0.25f,	2,	0.5f,	0.0f},
		{25,	0.2f,	24,	0.8f,	0.8f},
		{25,	0.2f,	7,	0.4f,	0.2f},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.frames );
		// The file is rewritten each round, so every case loads its own frame count.
		folder.write( "fx/frames.txt", particleDescription({{"textureframes", std::to_string(c.frames)}}) );
		lang::Ptr<ParticleSystem> ps = load( "fx/frames.txt" );
		const ParticleSystem::Description* desc = ps->description();
		EXPECT_FLOAT_EQ( c.size, desc->textureFrameSize );
		// Each frame contributes one u,v pair, hence two floats per frame; ASSERT guards the
		// indexed reads below.
		ASSERT_EQ( 2 * c.frames, desc->textureFrameCorners.size() );
		EXPECT_FLOAT_EQ( c.u, desc->textureFrameCorners[2*c.frame] );
		EXPECT_FLOAT_EQ( c.v, desc->textureFrameCorners[2*c.frame+1] );
	}
}

TEST_F( ParticleSystemTest, LoadedAndRestartedSystemsAreEmptyWithRoomForEveryRecord )
{
	lang::Ptr<ParticleSystem> ps = load( "fx/smoke.txt" );
	// Round 0 checks the freshly loaded system; round 1 checks it after an emission was added and
	// restart() called.
	for ( int round = 0 ; round < 2 ; ++round )
	{
		SCOPED_TRACE( round );
		EXPECT_EQ( 0, ps->emissions().size() );
		// One emission record per slot, each with room for three particles; ASSERT because the
		// loop reads data()[0] and data()[1].
		ASSERT_EQ( 2, ps->emissions().capacity() );
		for ( int i = 0 ; i < 2 ; ++i )
			EXPECT_EQ( 3, ps->emissions().data()[i].particles.capacity() );
		EXPECT_EQ( -FLT_MAX, ps->renderTimer() );
		EXPECT_EQ( 2.0f, ps->stopTime() );
		EXPECT_EQ( 3.0f, ps->lifeTime() );
		EXPECT_EQ( math::float3(0, 0, 1), ps->userBasis().getColumn(2) );

		// Adds a record so that restart has something to empty.
		ps->emissions().resize( 1 );
		ps->restart();
	}
}

TEST_F( ParticleSystemTest, CopiesShareTheDescriptionAndStartAfresh )
{
	lang::Ptr<ParticleSystem> ps = load( "fx/smoke.txt" );
	ParticleSystem::Description* desc = ps->description();
	// Taken before copying so the count after two copies can be checked relative to it.
	const int references = desc->references();

	// the source has an emission and, once drawn, a vertex buffer of its own
	context->platformValue = 5;
	ps->emissions().resize( 1 );
	hgr::Camera camera;
	// Drawing one emission gives the source a vertex buffer, which the copies must not inherit.
	ps->render( context, &camera, 0 );
	ASSERT_NE( nullptr, ps->primitive() );

	lang::Ptr<hgr::Node> copy = ps->clone();
	ParticleSystem* psCopy = dynamic_cast<ParticleSystem*>( copy.ptr() );
	ASSERT_NE( nullptr, psCopy );
	lang::Ptr<ParticleSystem> second = new ParticleSystem( *ps );
	// clone and the copy constructor each add one reference to the shared description.
	EXPECT_EQ( references + 2, desc->references() );
	EXPECT_EQ( desc, psCopy->description() );
	// Copies start with no vertex buffer, no emissions and the render timer reset.
	EXPECT_EQ( nullptr, psCopy->primitive() );
	EXPECT_EQ( 0, psCopy->emissions().size() );
	EXPECT_EQ( -FLT_MAX, psCopy->renderTimer() );
	EXPECT_EQ( 0x91u, psCopy->flags() );
	EXPECT_EQ( ps->userBasis(), psCopy->userBasis() );

	lang::Array<gr::Shader*> shaders;
	psCopy->getShaders( shaders );
	ASSERT_EQ( 1, shaders.size() );
	EXPECT_EQ( desc->shader.ptr(), shaders[0] );

	copy = nullptr;
	second = nullptr;
	// Dropping both copies gives back exactly the two references they took.
	EXPECT_EQ( references, desc->references() );
}

TEST_F( ParticleSystemTest, LoadErrorsPassUnchanged )
{
	// 3 is not the square of an integer, so the frame grid check rejects it.
	folder.write( "fx/bad.txt", particleDescription({{"textureframes", "3"}}) );
	folder.write( "fx/notexture.txt", particleDescription({{"texturename", "missing.png"}}) );
	// Each error message reaches the caller exactly as the loader produced it, with the path spelt
	// as passed in.
	EXPECT_EQ( "Failed to open fx/none.txt", thrownMessage<io::IOException>( [&]{load( "fx/none.txt" );} ) );
	EXPECT_EQ( "Invalid value in \"fx/bad.txt\": TextureFrames=3 (not square of integer)",
		thrownMessage<io::IOException>( [&]{load( "fx/bad.txt" );} ) );
	EXPECT_EQ( "Failed to open fx/missing.png", thrownMessage<io::IOException>( [&]{load( "fx/notexture.txt" );} ) );
}

TEST_F( ParticleSystemTest, CallersOfTheManagerAlwaysGetCopies )
{
	lang::Ptr<ParticleSystem> first = manager->getParticleSystem( "fx/smoke.txt", "", "" );
	lang::Ptr<ParticleSystem> second = manager->getParticleSystem( "fx/smoke.txt", "", "" );
	ASSERT_NE( first, second );
	EXPECT_EQ( first->description(), second->description() );
	// Only the caller holds this copy; the manager's prototype is a separate object.
	EXPECT_EQ( 1, first->references() );
	// Two requests load the texture once and create the shader once, both through the shared
	// prototype.
	EXPECT_EQ( 1, context->textureLoads["fx/spark.png"] );
	EXPECT_EQ( 1, context->shaderCreations );

	// what one caller does to its system reaches no other
	first->setName( "changed" );
	first->emissions().resize( 1 );
	// A fresh copy is made from the prototype, so the first copy's rename and added emission do
	// not appear in it.
	lang::Ptr<ParticleSystem> third = manager->getParticleSystem( "fx/smoke.txt", "", "" );
	EXPECT_EQ( lang::String("fx/smoke.txt"), third->name() );
	EXPECT_EQ( 0, third->emissions().size() );

	// another spelling of the same path shares the prototype
	lang::Ptr<ParticleSystem> respelt = manager->getParticleSystem( "fx/./smoke.txt", "", "" );
	EXPECT_EQ( first->description(), respelt->description() );
}

TEST_F( ParticleSystemTest, SameBaseNameInAnotherFolderIsAnotherSystem )
{
	// A description with the same base name but 9 frames; it must not collide with fx/smoke.txt.
	folder.write( "other/smoke.txt", particleDescription({{"textureframes", "9"}}) );
	lang::Ptr<ParticleSystem> fx = manager->getParticleSystem( "fx/smoke.txt", "", "" );
	lang::Ptr<ParticleSystem> other = manager->getParticleSystem( "other/smoke.txt", "", "" );
	EXPECT_NE( fx->description(), other->description() );
	EXPECT_EQ( 4, fx->description()->textureFrames );
	EXPECT_EQ( 9, other->description()->textureFrames );
	// The texture resolves against other/, not fx/.
	EXPECT_EQ( lang::String("other/spark.png"), other->description()->texture->getName() );
}

TEST_F( ParticleSystemTest, FailedBuildStoresNothingAndTriesAgain )
{
	EXPECT_EQ( "Failed to open fx/late.txt",
		thrownMessage<io::IOException>( [&]{manager->getParticleSystem( "fx/late.txt", "", "" );} ) );
	folder.write( "fx/late.txt", particleDescription() );
	lang::Ptr<ParticleSystem> ps = manager->getParticleSystem( "fx/late.txt", "", "" );
	EXPECT_EQ( lang::String("fx/late.txt"), ps->name() );
}

TEST_F( ParticleSystemTest, PrototypesGoWithTheManagerBeforeTheContext )
{
	std::vector<std::string> log;
	// A separate context whose releases are written to log, so release order can be observed.
	lang::Ptr<RecordingContext> own = new RecordingContext( &log );
	own->files = {"fx/spark.png"};
	lang::Ptr<hgr::DefaultResourceManager> m = new hgr::DefaultResourceManager( own );
	lang::Ptr<ParticleSystem> ps = m->getParticleSystem( "fx/smoke.txt", "", "" );
	ps = nullptr;
	own = nullptr;
	// The manager still holds the prototype and the context, so nothing has been released yet.
	EXPECT_TRUE( log.empty() );
	m = nullptr;
	// Releasing the manager frees the prototype's texture first and the context after it.
	EXPECT_EQ( (std::vector<std::string>{"texture fx/spark.png", "context"}), log );
}
