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


/**
 * A game as a build copied somewhere would lay it out: game/bin (empty) and game/lib
 * with its library, all the user's and closed to others, in a temporary folder.
 */
struct PlantedGame
{
	TempFolder	folder;

	explicit PlantedGame( const std::string& libraryBytes )
	{
		mkdir( path("game").c_str(), 0755 );
		mkdir( path("game/lib").c_str(), 0755 );
		folder.write( "game/lib/libqo3d-plant.so", libraryBytes );
		chmod( path("game/lib/libqo3d-plant.so").c_str(), 0755 );
	}

	/** The path of a file or folder in the temporary folder; "" names that folder itself. */
	std::string path( const std::string& name ) const	{return name.empty() ? folder.path() : folder.file( name );}

	std::string library() const							{return path( "game/lib/libqo3d-plant.so" );}

	/** Where the game looks: beside its program, then in its lib. */
	std::vector<std::string> folders() const			{return {path("game/bin"), path("game/lib")};}
};

/** Gives path to another user, as only root can; false when this process cannot. */
bool giveToAnotherUser( const std::string& path )
{
	return geteuid() == 0 && chown( path.c_str(), 65534, 65534 ) == 0;
}

/** While it lives, loading a library leaves the mark of the library that ran: the genuine's or the intruder's. */
class LoadMarkers
{
public:
	explicit LoadMarkers( const TempFolder& folder ) :
		m_genuine( folder.file("genuine-ran") ),
		m_intruder( folder.file("intruder-ran") )
	{
		setenv( "QO_GENUINE_MARKER", m_genuine.c_str(), 1 );
		setenv( "QO_PLANTED_MARKER", m_intruder.c_str(), 1 );
	}

	~LoadMarkers()
	{
		unsetenv( "QO_GENUINE_MARKER" );
		unsetenv( "QO_PLANTED_MARKER" );
	}

	bool	genuineRan() const		{return access( m_genuine.c_str(), F_OK ) == 0;}
	bool	intruderRan() const		{return access( m_intruder.c_str(), F_OK ) == 0;}

private:
	std::string		m_genuine;
	std::string		m_intruder;
};


TEST( ServiceLibraryTest, ALibraryOthersCouldHaveWrittenIsRefusedBeforeItRuns )
{
	// a library planted where the game looks: its constructor leaves a mark when it runs
	const std::string planted = readFileBytes( QO_TEST_PLANTED_LIBRARY );
	ASSERT_FALSE( planted.empty() );
	enum Change { WRITABLE, OTHER_OWNER, LINK, FIFO, TRUSTED };
	struct Case
	{
		const char*	name;
		const char*	changed;	// what the case changes: a folder, the library, or "" for the test's folder
		mode_t		mode;
		Change		change;
	};
	const Case cases[] = {
		{ "library anyone can write", "game/lib/libqo3d-plant.so", 0666, WRITABLE },
		{ "library of another user", "game/lib/libqo3d-plant.so", 0755, OTHER_OWNER },
		{ "a link in the library's place", "game/lib/libqo3d-plant.so", 0755, LINK },
		{ "a FIFO in the library's place", "game/lib/libqo3d-plant.so", 0755, FIFO },
		{ "folder anyone can write", "game/lib", 0777, WRITABLE },
		{ "folder the group can write", "game/lib", 0775, WRITABLE },
		{ "folder of another user", "game/lib", 0755, OTHER_OWNER },
		{ "game folder anyone can write", "game", 0777, WRITABLE },
		{ "game folder the group can write", "game", 0770, WRITABLE },
		{ "game folder of another user", "game", 0755, OTHER_OWNER },
		{ "a folder further up anyone can write", "", 0777, WRITABLE },
		{ "a folder further up anyone can write, where none can replace what is not theirs", "", 01777, TRUSTED },
		{ "the user's own library", "game", 0755, TRUSTED },
	};
	for ( const Case& c : cases )
	{
		PlantedGame game( planted );
		const std::string changed = game.path( c.changed );
		ASSERT_EQ( 0, chmod(changed.c_str(), c.mode) ) << c.name;
		if ( c.change == OTHER_OWNER && !giveToAnotherUser(changed) )
			continue;
		if ( c.change == LINK )
		{
			// a link to a library that is itself the user's
			ASSERT_EQ( 0, rename(changed.c_str(), game.path("game/lib/real.so").c_str()) ) << c.name;
			ASSERT_EQ( 0, symlink("real.so", changed.c_str()) ) << c.name;
		}
		if ( c.change == FIFO )
		{
			// opening it must not wait for a writer
			ASSERT_EQ( 0, unlink(changed.c_str()) ) << c.name;
			ASSERT_EQ( 0, mkfifo(changed.c_str(), 0755) ) << c.name;
		}
		LoadMarkers markers( game.folder );

		pf::ServiceLibrary service( "libqo3d-plant.so", "the planted service", "qo-plant", game.folders() );
		const std::string message = thrownMessage<lang::Exception>( [&service]() { service.function("anything"); } );
		if ( c.change != TRUSTED )
		{
			const char* const why[] = { " can be written by others", " belongs to another user", " is a link", " is not a file" };
			EXPECT_NE( std::string::npos, message.find("refused " + game.library() + ": " + changed + why[c.change]) )
				<< c.name << ": " << message;
			EXPECT_FALSE( service.isLoaded() ) << c.name;
			EXPECT_FALSE( markers.intruderRan() ) << c.name << ": the planted library ran";
		}
		else
		{
			// the library is trusted and loads: only the function is missing
			EXPECT_NE( std::string::npos, message.find("libqo3d-plant.so lacks anything") ) << c.name << ": " << message;
			EXPECT_TRUE( service.isLoaded() ) << c.name;
			EXPECT_TRUE( markers.intruderRan() ) << c.name << ": the library did not run";
		}
	}
}


/** What an intruder does between the check of the library and its mapping; tests set it. */
void (*s_intrusion)( const PlantedGame& ) = nullptr;
const PlantedGame* s_intruded = nullptr;
int s_intrusions = 0;

void intrude( const std::string& )
{
	++s_intrusions;
	s_intrusion( *s_intruded );
}

TEST( ServiceLibraryTest, WhatIsMappedIsTheLibraryThatWasChecked )
{
	const std::string genuine = readFileBytes( QO_TEST_GENUINE_LIBRARY );
	const std::string intruder = readFileBytes( QO_TEST_PLANTED_LIBRARY );
	ASSERT_FALSE( genuine.empty() );
	ASSERT_FALSE( intruder.empty() );
	struct Case
	{
		const char*	name;
		mode_t		gameMode;
		void		(*intrusion)( const PlantedGame& );
		bool		loads;		// the genuine library loads; otherwise it is refused before the intrusion
	};
	const Case cases[] = {
		{ "the library replaced in its folder", 0755, []( const PlantedGame& game ) {
			rename( game.path("game/lib/intruder.so").c_str(), game.library().c_str() );
		}, true },
		{ "the library's folder replaced", 0755, []( const PlantedGame& game ) {
			rename( game.path("game/lib").c_str(), game.path("game/lib.old").c_str() );
			rename( game.path("game/intruder-lib").c_str(), game.path("game/lib").c_str() );
		}, true },
		{ "the library's folder replaced through a game folder anyone can write", 0777, []( const PlantedGame& game ) {
			rename( game.path("game/lib").c_str(), game.path("game/lib.old").c_str() );
			rename( game.path("game/intruder-lib").c_str(), game.path("game/lib").c_str() );
		}, false },
	};
	for ( const Case& c : cases )
	{
		PlantedGame game( genuine );
		// the intruder's library, beside the genuine one and in a folder of the intruder's own
		game.folder.write( "game/lib/intruder.so", intruder );
		mkdir( game.path("game/intruder-lib").c_str(), 0755 );
		game.folder.write( "game/intruder-lib/libqo3d-plant.so", intruder );
		for ( const char* name : {"game/lib/intruder.so", "game/intruder-lib/libqo3d-plant.so", "game/intruder-lib"} )
			giveToAnotherUser( game.path(name) );
		ASSERT_EQ( 0, chmod(game.path("game").c_str(), c.gameMode) ) << c.name;
		LoadMarkers markers( game.folder );

		s_intrusion = c.intrusion;
		s_intruded = &game;
		s_intrusions = 0;
		pf::ServiceLibrary::setJudgedHook( &intrude );
		pf::ServiceLibrary service( "libqo3d-plant.so", "the planted service", "qo-plant", game.folders() );
		const std::string message = thrownMessage<lang::Exception>( [&service]() { service.function("anything"); } );
		pf::ServiceLibrary::setJudgedHook( nullptr );

		EXPECT_FALSE( markers.intruderRan() ) << c.name << ": the intruder's library ran";
		EXPECT_EQ( c.loads, markers.genuineRan() ) << c.name;
		EXPECT_EQ( c.loads, service.isLoaded() ) << c.name << ": " << message;
		EXPECT_EQ( c.loads ? 1 : 0, s_intrusions ) << c.name;
		if ( !c.loads )
		{
			EXPECT_NE( std::string::npos, message.find(game.path("game") + " can be written by others") ) << c.name << ": " << message;
		}
	}
}


} // namespace
