#include "ContentTestBed.h"
#include <io/FileBundle.h>
#include <io/std/FileInputStream.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <filesystem>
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
// made, with its file and line; the build does not stop at the first one.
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
	EXPECT_NE( std::string::npos, errors.find("scripts/gamelogic.lua does not compile: " + content.file("scripts/gamelogic.lua") + ":2:") ) << errors;
	EXPECT_NE( std::string::npos, errors.find("levels/level1.lua does not compile: " + content.file("levels/level1.lua") + ":3:") ) << errors;
	EXPECT_EQ( std::string::npos, errors.find("blocks.lua") ) << errors;
	EXPECT_FALSE( std::filesystem::exists(out.file("data")) ) << "nothing is made";
}
