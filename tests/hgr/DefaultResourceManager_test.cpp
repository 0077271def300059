/*
 * Tests DefaultResourceManager over a FakeContext that records which files exist, how often each
 * texture file was loaded, how many shaders and cube textures were created, and optionally the
 * order in which objects are destroyed. The tests cover the texture filename postfix, caching of
 * textures under equivalent paths, the failed-load fallback and later retries, uncached shaders
 * and always-failing cube textures, textures being released before the context, and installing a
 * manager through the Globals record.
 */
#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <gr/GraphicsException.h>
#include <io/IOException.h>
#include <lang/GlobalStorage.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <ErrorText.h>
#include <FakeContext.h>


using hgr::DefaultResourceManager;
using hgr::Globals;


namespace
{


// Each test gets a fresh context and a manager built over it; loadError returns the message of the
// io::IOException that getTexture throws for a name.
class ResourceManagerTest :
	public ::testing::Test
{
protected:
	lang::Ptr<FakeContext>				context = new FakeContext;
	lang::Ptr<DefaultResourceManager>	manager = new DefaultResourceManager( context );

	std::string loadError( const char* name )
	{
		return thrownMessage<io::IOException>( [&]() { manager->getTexture( name ); } );
	}
};


} // namespace


TEST_F( ResourceManagerTest, SystemFileNameTakesThePostfixInPlaceOfTheLastFourBytes )
{
	EXPECT_STREQ( "images/a.png", manager->getTextureSystemFilename("images/a.png").c_str() );
	manager->setTextureNamePostfix( "_lo.pvr" );
	// With a postfix set, the last four characters are replaced: "tree.png" becomes "tree" plus
	// "_lo.pvr". A name of four characters or fewer, such as "a.pn" or "", stays unchanged.
	const struct { const char* name; const char* file; } cases[] =
	{
		{ "tree.png", "tree_lo.pvr" }, { "a.png", "a_lo.pvr" }, { "a.pn", "a.pn" }, { "", "" },
	};
	for ( const auto& c : cases )
		EXPECT_STREQ( c.file, manager->getTextureSystemFilename(c.name).c_str() ) << c.name;
}

TEST_F( ResourceManagerTest, TextureLoadsOnceForEverySpellingOfItsPath )
{
	context->files.insert( "images/tree.png" );
	gr::Texture* tree = manager->getTexture( "images/tree.png" );
	ASSERT_NE( nullptr, tree );
	EXPECT_EQ( tree, manager->getTexture("images/tree.png") );
	EXPECT_EQ( tree, manager->getTexture("images/./tree.png") );
	// The "." and "x/.." segments are resolved, so all three spellings hit the one cache entry and
	// the file loads once.
	EXPECT_EQ( tree, manager->getTexture("images/x/../tree.png") );
	EXPECT_EQ( 1, context->textureLoads["images/tree.png"] );
	// getTexture returns a plain pointer, so the single reference is the cache's own.
	EXPECT_EQ( 1, tree->references() ) << "the cache holds it";
}

TEST_F( ResourceManagerTest, MissingFileThrowsTheSecondLoadsErrorAndRetriesLater )
{
	EXPECT_EQ( "Failed to open images/tree.png", loadError("images/tree.png") );
	// A missing file is tried twice, and the error thrown is the second attempt's. The failure is
	// not cached, so once the file exists the next request succeeds.
	EXPECT_EQ( 2, context->textureLoads["images/tree.png"] ) << "the load and the fallback's retry";

	context->files.insert( "images/tree.png" );
	EXPECT_NE( nullptr, manager->getTexture("images/tree.png") );
}

// Another folder's file of the same base name is a different picture: it must
// neither get the texture the base name's entry holds nor load that file instead.
TEST_F( ResourceManagerTest, FallbackServesOnlyTheFileItBelongsTo )
{
	EXPECT_EQ( "Failed to open images/tree.png", loadError("images/tree.png") );
	EXPECT_EQ( "Failed to open other/tree.tga", loadError("other/tree.tga") );
	// other/tree.tga shares the base name "tree" with images/tree.png, yet its error names its own
	// file, and the other file's load count stays at 2.
	EXPECT_EQ( 2, context->textureLoads["images/tree.png"] ) << "images/tree.png was not loaded again";

	context->files.insert( "images/tree.png" );
	gr::Texture* tree = manager->getTexture( "images/tree.png" );
	// Once images/tree.png has a texture, the other folder's file still fails with its own message
	// instead of receiving that texture.
	EXPECT_EQ( "Failed to open other/tree.tga", loadError("other/tree.tga") );
	EXPECT_EQ( tree, manager->getTexture("images/tree.png") );
}

TEST_F( ResourceManagerTest, BareBaseNameIsItsOwnFallback )
{
	// A name with no folder or extension is its own base name, so both attempts load "tree".
	EXPECT_EQ( "Failed to open tree", loadError("tree") );
	EXPECT_EQ( 2, context->textureLoads["tree"] );
	context->files.insert( "tree" );
	EXPECT_NE( nullptr, manager->getTexture("tree") );
}

TEST_F( ResourceManagerTest, ShadersAreNewEveryTimeAndCubeTexturesFailEveryTime )
{
	lang::Ptr<gr::Shader> a = manager->getShader( "shaders/sprite.fx", 0 );
	lang::Ptr<gr::Shader> b = manager->getShader( "shaders/sprite.fx", 0 );
	// Every getShader call creates a new shader, and each cube texture request reaches the context
	// and then throws.
	EXPECT_NE( a.ptr(), b.ptr() );
	EXPECT_EQ( 2, context->shaderCreations );

	for ( int i = 0 ; i < 2 ; ++i )
		EXPECT_EQ( "Cube textures not supported",
			thrownMessage<gr::GraphicsException>( [&]() { manager->getCubeTexture( "sky.dds" ); } ) );
	EXPECT_EQ( 2, context->cubeTextureCreations );
}

TEST( DefaultResourceManager, TexturesGoBeforeTheContext )
{
	std::vector<std::string> log;
	FakeContext* context = new FakeContext( 768, 1024, 0, &log );
	context->files.insert( "a.png" );
	context->files.insert( "b.png" );
	DefaultResourceManager* manager = new DefaultResourceManager( context );
	manager->getTexture( "a.png" );
	manager->getTexture( "b.png" );
	delete manager;
	// Deleting the manager releases both textures and then the context, so the context's entry
	// comes last in the log.
	ASSERT_EQ( 3u, log.size() );
	EXPECT_EQ( "context", log.back() );
}

TEST( DefaultResourceManager, InstallationTable )
{
	Globals::cleanup();
	Globals::cleanup();
	// Cleanup with no record does nothing and can be repeated.
	EXPECT_EQ( nullptr, Globals::instance() ) << "cleanup without a record is harmless";

	lang::Ptr<FakeContext> first = new FakeContext;
	lang::Ptr<FakeContext> second = new FakeContext;
	hgr::ResourceManager* made = DefaultResourceManager::get( first );
	ASSERT_NE( nullptr, made );
	// get builds a manager when none is installed and then returns that one whatever context is
	// passed; its single reference belongs to the global record.
	EXPECT_EQ( made, DefaultResourceManager::get(second) ) << "whatever context it was built over";
	EXPECT_EQ( 1, made->references() );

	DefaultResourceManager::set( made );
	EXPECT_EQ( made, DefaultResourceManager::get(second) ) << "installing it again keeps it alive";
	EXPECT_EQ( 1, made->references() );

	lang::Ptr<DefaultResourceManager> kept = new DefaultResourceManager( second );
	// Installing another manager replaces the first and takes a reference, giving 2 with the
	// test's own.
	DefaultResourceManager::set( kept );
	EXPECT_EQ( kept.ptr(), DefaultResourceManager::get(first) );
	EXPECT_EQ( 2, kept->references() );

	// Setting null drops the record's reference but keeps the record itself, and the next get
	// builds a fresh manager.
	DefaultResourceManager::set( nullptr );
	EXPECT_EQ( 1, kept->references() );
	ASSERT_NE( nullptr, Globals::instance() );
	EXPECT_EQ( nullptr, Globals::instance()->m_manager.ptr() );
	EXPECT_NE( kept.ptr(), DefaultResourceManager::get(first) ) << "a new one is built";

	// Cleanup removes the record from GlobalStorage.
	Globals::cleanup();
	EXPECT_EQ( nullptr, lang::GlobalStorage::sm_instance.m_engineGlobals );
}
