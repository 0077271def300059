#include "ContentTestBed.h"
#include "LevelTexts.h"
#include <io/FileBundle.h>
#include <io/std/FileInputStream.h>
#include <lua/CompileLimit.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <algorithm>
#include <filesystem>
#include <iterator>
#include <string>


// The content tools of the repository, read back by the game's own readers.


namespace
{


std::string fileText( const std::string& path )
{
	bool opened = false;
	std::string bytes = readFileBytes( path, &opened );
	return opened ? bytes : "(missing)";
}


} // namespace


TEST( ContentToolsTest, APackedTextUnpacksUnchanged )
{
	ContentTestBed bed;
	const std::string text = "-- level\ntheme = 'forest'\nbytes = \"\\0\\255\"\n";
	bed.pack( "level.lua", text, "source.lua" );
	ASSERT_EQ( 0, runTool("content.py", "unpack " + quoted(bed.folder.file("gamekeys.bin")) + " " +
		quoted(bed.folder.file("level.lua")) + " " + quoted(bed.folder.file("unpacked.lua"))) );
	EXPECT_EQ( text, bed.read("unpacked.lua") );

	// A wrong key is refused, and the output is not written.
	bed.folder.write( "otherkeys.bin", std::string(64, 'x') );
	EXPECT_NE( 0, runTool("content.py", "unpack " + quoted(bed.folder.file("otherkeys.bin")) + " " +
		quoted(bed.folder.file("level.lua")) + " " + quoted(bed.folder.file("wrong.lua")) + " 2>/dev/null") );
	EXPECT_FALSE( bed.exists("wrong.lua") );
}

TEST( ContentToolsTest, BundledFilesLoadThroughTheBundleIndex )
{
	ContentTestBed bed;
	TempFolder data;
	TempFolder packed;
	ASSERT_EQ( 0, system(("mkdir -p " + quoted(data.file("scripts"))).c_str()) );
	bed.pack( "table.lua", "answer = 42\n" );
	ASSERT_EQ( 0, rename(bed.folder.file("table.lua").c_str(), data.file("scripts/table.lua").c_str()) );
	data.write( "readme.txt", "not content" );

	// Two bundle files: each holds what fits into 100 bytes, a larger file alone.
	ASSERT_EQ( 0, runTool("content.py", "bundle " + quoted(data.path()) + " " + quoted(packed.path()) + " 100") );
	const std::string index = fileText( packed.file("bundleIndex.idx") );
	EXPECT_NE( std::string::npos, index.find("readme.txt,bundle0.bin,0,11\n") ) << index;
	EXPECT_NE( std::string::npos, index.find("scripts/table.lua,bundle1.bin,0,") ) << index;

	io::FileBundle bundle;
	bundle.parseIndex( packed.file("bundleIndex.idx").c_str(), packed.path().c_str() );
	io::FileInputStream::sm_fileBundle = &bundle;
	bed.os.dataPath = packed.path().c_str();
	bed.game->loadLuaFile( "scripts/table.lua", "fromBundle" );
	io::FileInputStream::sm_fileBundle = nullptr;
	EXPECT_EQ( 42.f, bed.game->getTable("fromBundle").getNumber("answer") );
}

// A script or level that does not compile stops the content build before anything is
// made, with its file, named as every other line names it, and its line; the build does
// not stop at the first one.
TEST( ContentToolsTest, TheContentBuildStopsAtEveryScriptOrLevelThatDoesNotCompile )
{
	TempFolder content;
	TempFolder out;
	std::filesystem::create_directories( content.file("scripts") );
	std::filesystem::create_directories( content.file("levels") );
	content.write( "scripts/gamelogic.lua", "function update( dt )\n\tx = = 1\nend\n" );
	content.write( "scripts/blocks.lua", "materials = {}\n" );
	content.write( "levels/level1.lua", "world = {\n\tb1 = { x = 1 },\n" );
	const std::string command = "LUAC=" + quoted(QO_LUAC) + " bash " + quoted(std::string(QO_TEST_TOOLS_DIR) + "/build_game_content.sh") +
		" " + quoted(content.path()) + " " + quoted(out.file("data")) + " " + quoted(out.file("work")) + " 2>" + quoted(out.file("errors.txt"));
	EXPECT_NE( 0, system(command.c_str()) );
	const std::string errors = out.read( "errors.txt" );
	EXPECT_NE( std::string::npos, errors.find("build_game_content: scripts/gamelogic.lua does not compile: line 2: ") ) << errors;
	EXPECT_NE( std::string::npos, errors.find("build_game_content: levels/level1.lua does not compile: line 3: ") ) << errors;
	EXPECT_EQ( std::string::npos, errors.find(content.path()) ) << errors;
	EXPECT_EQ( std::string::npos, errors.find("blocks.lua") ) << errors;
	EXPECT_FALSE( std::filesystem::exists(out.file("data")) ) << "nothing is made";
}

namespace
{


/** A content folder with the game's own block definitions and level check, and levels of the texts given. */
class CheckedContent
{
public:
	TempFolder	content;
	TempFolder	out;

	CheckedContent()
	{
		std::filesystem::create_directories( content.file("scripts") );
		for ( const char* script : {"blocks.lua", "levelcheck.lua", "particles.lua"} )
			std::filesystem::copy_file( std::string(QO_GAME_CONTENT) + "/scripts/" + script, content.file(std::string("scripts/") + script) );
	}

	void	level( const std::string& name, const std::string& text )
	{
		std::filesystem::create_directories( std::filesystem::path(content.file(name)).parent_path() );
		content.write( name, text );
	}

	/** Runs the content build; its exit status, and what it said in errors. */
	int		build( std::string* errors )
	{
		const std::string command = "LUAC=" + quoted(QO_LUAC) + " LEVELCHECK=" + quoted(QO_LEVELCHECK) + " bash " +
			quoted(std::string(QO_TEST_TOOLS_DIR) + "/build_game_content.sh") + " " + quoted(content.path()) + " " +
			quoted(out.file("data")) + " " + quoted(out.file("work")) + " 2>" + quoted(out.file("errors.txt"));
		const int status = system( command.c_str() );
		*errors = out.read( "errors.txt" );
		return status;
	}
};

} // namespace


// The content build runs the game's own level check on every level it packs: each level
// the game would refuse stops it, before anything is made, with one line that names the
// file and the reason; the demo's levels pass without a word.
TEST( ContentToolsTest, TheContentBuildRefusesLevelsTheGameRefuses )
{
	CheckedContent c;
	std::filesystem::create_directories( c.content.file("levels") );
	for ( const char* level : {"level1", "level2", "level3"} )
		std::filesystem::copy_file( std::string(QO_GAME_CONTENT) + "/levels/" + level + ".lua", c.content.file(std::string("levels/") + level + ".lua") );
	struct Case { const char* file; const char* text; const char* line; };
	const Case cases[] = {
		{ "levels/unknown.lua", "world = { b = { definition = 'wood_3x3', x = 35, y = -0.65 } }\n",
			"levels/unknown.lua cannot be built: level object b names no block definition: wood_3x3" },
		{ "levels/more/inside.lua", "world = { a = { definition = 'rock_1x1', x = 35, y = -0.65 }, b = { definition = 'rock_1x1', x = 35.5, y = -0.65 } }\n",
			"levels/more/inside.lua cannot be built: blocks a and b start inside each other (by 0.50 units)" },
		{ "levels/crowded.lua", "world = {}\nfor i = 1, 300 do world['b' .. i] = { definition = 'wood_1x1', x = 2 * i, y = -0.65 } end\n",
			"levels/crowded.lua cannot be built: it holds 300 objects, more than the 256 a level may hold" },
		{ "levels/noworld.lua", "theme = 'meadow'\n", "levels/noworld.lua cannot be built: it has no \"world\" table of objects" },
		{ "levels/code.lua", "world = {}\nfunction f() end\n", "levels/code.lua cannot be read: " },
		{ "levels/sum.lua", "world = {}\nx = nil + 1\n", "levels/sum.lua cannot be read: line 2: attempt to perform arithmetic on a nil value" },
		{ "levels/spring.lua", "theme = 'spring'\nworld = { b = { definition = 'wood_1x1', x = 35, y = -0.65 } }\n",
			"levels/spring.lua cannot be built: names no theme: spring" },
		{ "levels/lost.lua", "world = { a = { definition = 'wood_1x1', x = 30, y = -0.65 } }\njoints = { j = { type = 3, end1 = 'a', end2 = 'b' } }\n",
			"levels/lost.lua cannot be built: joint j has \"end2\" = b, which is no object of the level's world" },
		{ "levels/camera.lua", "castleCameraData = { left = 38, right = 29 }\nworld = { b = { definition = 'wood_1x1', x = 35, y = -0.65 } }\n",
			"levels/camera.lua cannot be built: its camera edges are out of order" },
		{ "levels/rain.lua", "weather = { effect = 'rain' }\nworld = { b = { definition = 'wood_1x1', x = 35, y = -0.65 } }\n",
			"levels/rain.lua cannot be built: it has \"weather.effect\" = rain, which is no effect of the game's particles (dust, snow)" },
	};
	for ( const Case& k : cases )
		c.level( k.file, k.text );
	// advice is told, and stops nothing
	c.level( "levels/tower.lua", tower(0) );

	std::string errors;
	EXPECT_NE( 0, c.build(&errors) );
	for ( const Case& k : cases )
	{
		const size_t at = errors.find( std::string("build_game_content: ") + k.line );
		EXPECT_NE( std::string::npos, at ) << k.file << "\n" << errors;
	}
	EXPECT_EQ( std::string::npos, errors.find("level1") ) << errors;
	EXPECT_EQ( std::string::npos, errors.find("level2") ) << errors;
	EXPECT_EQ( std::string::npos, errors.find("level3") ) << errors;
	EXPECT_NE( std::string::npos, errors.find("build_game_content: levels/tower.lua: warning: blocks t1 and t2 are 0.00 apart") ) << errors;
	EXPECT_EQ( std::string::npos, errors.find("tower.lua cannot") ) << errors;
	EXPECT_EQ( std::size(cases) + 4, size_t(std::count(errors.begin(), errors.end(), '\n')) ) << "one line a level, and the tower's four\n" << errors;
	EXPECT_FALSE( std::filesystem::exists(c.out.file("data")) ) << "nothing is made";
}

// Blocks placed nearer than they rest stop no build, but the author is told which, how
// far apart they are and how far apart they need to be; placed so, the same tower passes
// without a word.
TEST( ContentToolsTest, TheLevelCheckTellsOfBlocksPlacedNearerThanTheyRest )
{
	CheckedContent c;
	c.level( "levels/edge.lua", tower(0) );
	c.level( "levels/gapped.lua", tower(0.15f) );
	c.level( "levels/sunk.lua", "world = { s = { definition = 'wood_1x1', x = 35, y = -0.3 },\n"
		"  t = { definition = 'wood_1x1', x = 35.96, y = -1 } }\n" );
	const std::string command = quoted( QO_LEVELCHECK ) + " " + quoted( c.content.path() ) + " levels/edge.lua levels/gapped.lua levels/sunk.lua 2>" +
		quoted( c.out.file("errors.txt") );
	EXPECT_EQ( 0, system(command.c_str()) );
	EXPECT_EQ( "levels/edge.lua: warning: block t1 stands 0.00 above the ground and needs to stand 0.15 above it: "
			"the game pushes it up as the level opens\n"
		"levels/edge.lua: warning: blocks t1 and t2 are 0.00 apart and need to be 0.15 apart: "
			"the game pushes them apart as the level opens\n"
		"levels/edge.lua: warning: blocks t2 and t3 are 0.00 apart and need to be 0.15 apart: "
			"the game pushes them apart as the level opens\n"
		"levels/edge.lua: warning: blocks t3 and t4 are 0.00 apart and need to be 0.15 apart: "
			"the game pushes them apart as the level opens\n"
		"levels/sunk.lua: warning: block s reaches 0.20 into the ground and needs to stand 0.15 above it: "
			"the game pushes it up as the level opens\n"
		"levels/sunk.lua: warning: blocks s and t overlap by 0.04 and need to be 0.15 apart: "
			"the game pushes them apart as the level opens\n", c.out.read("errors.txt") );
}

// A level whose text compiles for longer than the game lets it is one the game refuses: the
// content build refuses it too, after the same processor time, not after minutes.
TEST( ContentToolsTest, TheLevelCheckGivesACompileTheGamesTime )
{
	CheckedContent c;
	const std::string line = "python3 " + quoted( std::string(QO_TEST_TOOLS_DIR) + "/make_hostile_levels.py" ) + " " +
		quoted( c.content.file("levels") ) + " or-chain-1mb";
	ASSERT_EQ( 0, system(line.c_str()) );
	const std::string command = quoted( QO_LEVELCHECK ) + " " + quoted( c.content.path() ) + " levels/or-chain-1mb.lua 2>" +
		quoted( c.out.file("errors.txt") );
	EXPECT_NE( 0, system(command.c_str()) );
	EXPECT_EQ( "levels/or-chain-1mb.lua cannot be read: levels/or-chain-1mb.lua: stopped after compiling for more than " +
		std::to_string( lua::CompileLimit::DEFAULT_MILLISECONDS ) + " milliseconds\n", c.out.read("errors.txt") );
}
