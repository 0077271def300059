#ifndef QO_BENCH_DEMODATAFOLDER_H
#define QO_BENCH_DEMODATAFOLDER_H

// The built demo game's data folder, linked into a folder of a benchmark's own, so that a
// benchmark can play a level of its choice as the game's level 1. Needs QO_GAME_DATA_PARENT
// (the built data folder's parent) and QO_TOOLS_DIR (the content tool) from the build.

#include <TempFolder.h>
#include <stdio.h>
#include <stdlib.h>
#include <filesystem>
#include <string>

namespace demodata
{

inline std::string quoted( const std::string& text )
{
	return "'" + text + "'";
}

inline bool runCommand( const std::string& line )
{
	if ( system(line.c_str()) == 0 )
		return true;
	fprintf( stderr, "failed: %s\n", line.c_str() );
	return false;
}

/** The built demo data folder under parent, with its level 1 replaced by the text of a file (none: kept). */
inline bool makeDataFolder( const std::string& parent, const std::string& levelFile )
{
	namespace fs = std::filesystem;
	const std::string built = std::string( QO_GAME_DATA_PARENT ) + "/data_ipad";
	const std::string own = parent + "/data_ipad";
	fs::create_directories( own );
	for ( const auto& entry : fs::directory_iterator(built) )
	{
		const std::string name = entry.path().filename().string();
		if ( name == "bundleIndex.idx" )
			fs::copy_file( entry.path(), own + "/" + name );
		else
			fs::create_symlink( entry.path(), own + "/" + name );
	}
	if ( levelFile.empty() )
		return true;
	// the level's own file stands in for the bundle's
	std::string index = readFileBytes( own + "/bundleIndex.idx" );
	const size_t at = index.find( "levels/level1.lua," );
	if ( at == std::string::npos )
		return false;
	index.erase( at, index.find('\n', at) + 1 - at );
	FILE* out = fopen( (own + "/bundleIndex.idx").c_str(), "wb" );
	if ( !out )
		return false;
	fwrite( index.data(), 1, index.size(), out );
	fclose( out );
	fs::create_directories( own + "/levels" );
	return runCommand( "python3 " + quoted(std::string(QO_TOOLS_DIR) + "/content.py") + " pack " + quoted(own + "/gamekeys.bin") +
		" " + quoted(levelFile) + " " + quoted(own + "/levels/level1.lua") );
}

}

#endif
