#include <pf/iphone/ServiceLibrary.h>
#include <pf/VideoPlayer.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <fstream>
#include <sstream>
#include <vector>
#include <string>
#include "ErrorText.h"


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


} // namespace
