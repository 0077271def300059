#include <pf/iphone/ServiceLibrary.h>
#include <pf/VideoPlayer.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>
#include "ErrorText.h"
#include "TempFolder.h"


namespace
{


/** The libraries of the browser engine, the media framework and the notification client. */
const char* const SERVICE_SYSTEM_LIBRARIES[] = { "libwebkit2gtk", "libjavascriptcoregtk", "libgtk-3", "libgstreamer", "libnotify" };

std::string mappedFiles()
{
	std::ifstream maps( "/proc/self/maps" );
	std::stringstream text;
	text << maps.rdbuf();
	return text.str();
}

bool isMapped( const char* library )
{
	return mappedFiles().find( library ) != std::string::npos;
}


TEST( ServiceLibraryTest, AProgramLinkingTheEngineMapsNoServiceSystemLibraryUntilAServiceIsUsed )
{
	for ( const char* library : SERVICE_SYSTEM_LIBRARIES )
		EXPECT_FALSE( isMapped(library) ) << library;
	EXPECT_FALSE( pf::ServiceLibrary::video().isLoaded() );

	// even a file that does not exist asks for the media framework
	EXPECT_FALSE( pf::VideoPlayer().playFullscreen("/nonexistent/clip.ogv", nullptr) );
	EXPECT_TRUE( pf::ServiceLibrary::video().isLoaded() );
	EXPECT_TRUE( isMapped("libgstreamer") );
	EXPECT_FALSE( isMapped("libwebkit2gtk") );
	EXPECT_FALSE( isMapped("libnotify") );
}

TEST( ServiceLibraryTest, FailuresToLoadNameTheServiceTheReasonAndThePackage )
{
	pf::ServiceLibrary absent( "libqo3d-absent.so", "the absent service", "qo-absent-package" );
	struct Case
	{
		const char*				name;
		pf::ServiceLibrary*		library;
		const char*				function;
		std::vector<std::string>	expected;
	};
	const Case cases[] = {
		{ "library missing", &absent, "anything",
			{"Failed to load the absent service: ", "libqo3d-absent.so", "(install the Debian package qo-absent-package)"} },
		{ "function missing", &pf::ServiceLibrary::notifications(), "qo3dNoSuchFunction",
			{"Failed to load desktop notifications: ", "libqo3d-notify.so lacks qo3dNoSuchFunction", "(install the Debian package libnotify4)"} },
	};
	for ( const Case& c : cases )
	{
		std::string message = thrownMessage<lang::Exception>( [&c]() { c.library->function(c.function); } );
		for ( const std::string& part : c.expected )
			EXPECT_NE( std::string::npos, message.find(part) ) << c.name << ": " << message;
	}
	EXPECT_FALSE( absent.isLoaded() );
}


TEST( ServiceLibraryTest, ALibraryOthersCouldHaveWrittenIsRefusedBeforeItRuns )
{
	// a library planted where the game looks: its constructor leaves a mark when it runs
	const std::string planted = readFileBytes( QO_TEST_PLANTED_LIBRARY );
	ASSERT_FALSE( planted.empty() );
	struct Case
	{
		const char*	name;
		mode_t		folderMode;
		mode_t		fileMode;
		bool		otherOwner;
		const char*	refusal;	// nullptr when the library loads
	};
	const Case cases[] = {
		{ "folder anyone can write", 0777, 0755, false, "/plant can be written by others" },
		{ "folder the group can write", 0775, 0755, false, "/plant can be written by others" },
		{ "library anyone can write", 0755, 0666, false, "/libqo3d-plant.so can be written by others" },
		{ "library of another user", 0755, 0755, true, "/libqo3d-plant.so belongs to another user" },
		{ "the user's own library", 0755, 0755, false, nullptr },
	};
	for ( const Case& c : cases )
	{
		TempFolder folder;
		const std::string plant = folder.file( "plant" );
		ASSERT_EQ( 0, mkdir(plant.c_str(), 0700) ) << c.name;
		folder.write( "plant/libqo3d-plant.so", planted );
		const std::string library = plant + "/libqo3d-plant.so";
		ASSERT_EQ( 0, chmod(library.c_str(), c.fileMode) ) << c.name;
		ASSERT_EQ( 0, chmod(plant.c_str(), c.folderMode) ) << c.name;
		// only root can give a file away; others cannot make this case
		if ( c.otherOwner && (geteuid() != 0 || chown(library.c_str(), 65534, 65534) != 0) )
			continue;
		const std::string marker = folder.file( "loaded" );
		setenv( "QO_PLANTED_MARKER", marker.c_str(), 1 );

		pf::ServiceLibrary service( "libqo3d-plant.so", "the planted service", "qo-plant", {folder.path() + "/nowhere", plant} );
		const std::string message = thrownMessage<lang::Exception>( [&service]() { service.function("anything"); } );
		if ( c.refusal )
		{
			EXPECT_NE( std::string::npos, message.find("refused " + library + ": ") ) << c.name << ": " << message;
			EXPECT_NE( std::string::npos, message.find(c.refusal) ) << c.name << ": " << message;
			EXPECT_FALSE( service.isLoaded() ) << c.name;
			EXPECT_NE( 0, access(marker.c_str(), F_OK) ) << c.name << ": the planted library ran";
		}
		else
		{
			// the library is trusted and loads: only the function is missing
			EXPECT_NE( std::string::npos, message.find("libqo3d-plant.so lacks anything") ) << c.name << ": " << message;
			EXPECT_TRUE( service.isLoaded() ) << c.name;
			EXPECT_EQ( 0, access(marker.c_str(), F_OK) ) << c.name << ": the library did not run";
		}
		chmod( plant.c_str(), 0700 );
		unsetenv( "QO_PLANTED_MARKER" );
	}
}


} // namespace
