/*
 * Checks the order in which findDataFolder looks: the working folder when it holds a directory of
 * the given name, else the program's folder when it does, else the working folder.
 */
#include <framework/iphone/DataFolderLookup.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>
#include <TempFolder.h>


TEST( DataFolderLookup, WorkingFolderFirstThenTheProgramsFolder )
{
	TempFolder working;
	TempFolder program;
	mkdir( program.file("data_ipad").c_str(), 0700 );
	const char* w = working.path().c_str();
	const char* p = program.path().c_str();

	EXPECT_STREQ( p, framework::findDataFolder("data_ipad", w, p).c_str() ) << "only beside the program";
	EXPECT_STREQ( w, framework::findDataFolder("data_other", w, p).c_str() ) << "nowhere: the working folder";
	EXPECT_STREQ( w, framework::findDataFolder("data_ipad", w, "").c_str() ) << "no program folder known";

	mkdir( working.file("data_ipad").c_str(), 0700 );
	EXPECT_STREQ( w, framework::findDataFolder("data_ipad", w, p).c_str() ) << "in both: the working folder";

	// A plain file named data_x in the working folder is passed over, so the directory beside the
	// program wins.
	working.write( "data_x", "x" );
	mkdir( program.file("data_x").c_str(), 0700 );
	EXPECT_STREQ( p, framework::findDataFolder("data_x", w, p).c_str() ) << "a file is no data folder";
}
