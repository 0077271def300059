/*
 * Drives the analytics logger through game scripts and checks the log it writes: one JSON record
 * per line with its time first, appended to the same file, and cut back by whole lines when it
 * nears its size bound. Each test starts a session with a well-formed key and ends it by starting
 * one with an empty key, which leaves no session for the next test. The other tests expect three
 * things: a pipe or a link at the log's place is neither followed nor replaced, malformed keys
 * start nothing, and the key never reaches any output or file.
 */
#include "ErrorText.h"
#include "GameAppTestBed.h"
#include "TempFolder.h"
#include <GameAnalytics.h>
#include <lua/LuaException.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <string>
#include <vector>


namespace
{


// A well-formed key of 20 characters; the key test below varies its length and its last character.
const char* const KEY = "K3Y0NLYF0RTESTS12345";

// Splits at each newline, and a final newline adds no empty piece: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> lines( const std::string& text )
{
	std::vector<std::string> result;
	size_t start = 0;
	while ( start < text.size() )
	{
		size_t end = text.find( '\n', start );
		if ( end == std::string::npos )
			end = text.size();
		result.push_back( text.substr(start, end - start) );
		start = end + 1;
	}
	return result;
}

// The record without its time, which changes from run to run.
std::string withoutTime( const std::string& record )
{
	// Everything up to the first comma, the time field, becomes "{", so {"time":12,"event":"x"}
	// gives {"event":"x"}; a record without a comma comes back unchanged.
	size_t comma = record.find( ',' );
	return comma == std::string::npos ? record : "{" + record.substr( comma + 1 );
}


} // namespace


TEST( GameAnalyticsTest, EventsOfTheScriptsAreRecordedAsJsonLines )
{
	GameTestBed bed;
	bed.make();
	GameAnalytics::startSession( KEY );
	ASSERT_TRUE( GameAnalytics::sessionStarted() );
	// In the Lua text 'far\\away' holds one backslash and 'cut\0here' a zero byte. The two table
	// assignments are not events, so five events plus the session record make six lines.
	bed.run(
		"logAnalyticsEvent('Level \"1\" started')\n"
		"logAnalyticsEventWithParam('Shot', '', 'far\\\\away')\n"
		"params = {level = '3', stars = 2}\n"
		"logAnalyticsEventWithParams('Level won', 'params')\n"
		"empty = {}\n"
		"logAnalyticsEventWithParams('Nothing', 'empty')\n"
		"logAnalyticsEvent('cut\\0here')\n" );
	std::vector<std::string> records = lines( bed.folder.read(GameAnalytics::LOG_FILE) );
	ASSERT_EQ( 6u, records.size() );
	EXPECT_EQ( "{\"session\":\"start\"}", withoutTime(records[0]) );
	EXPECT_EQ( "{\"event\":\"Level \\\"1\\\" started\",\"params\":{}}", withoutTime(records[1]) );
	EXPECT_EQ( "{\"event\":\"Shot\",\"params\":{\"\":\"far\\\\away\"}}", withoutTime(records[2]) );
	EXPECT_EQ( "{\"event\":\"Level won\",\"params\":{\"level\":\"3\"}}", withoutTime(records[3]) ) << "numbers are not parameters";
	EXPECT_EQ( "{\"event\":\"Nothing\",\"params\":{}}", withoutTime(records[4]) );
	// The zero byte ends the recorded name.
	EXPECT_EQ( "{\"event\":\"cut\",\"params\":{}}", withoutTime(records[5]) );
	// The time is the first field of a record, which is why withoutTime can drop everything before
	// the first comma.
	EXPECT_EQ( 0u, records[1].find("{\"time\":") );
	for ( const std::string& record : records )
		EXPECT_EQ( std::string::npos, record.find(KEY) );

	// Naming a table that does not exist is a script error, and the failed call must append
	// nothing.
	std::string error = thrownMessage<lua::LuaException>( [&]() {bed.run( "logAnalyticsEventWithParams('x', 'missing')" );} );
	EXPECT_EQ( 0u, error.find("Tried to get value missing from table, but type was NIL instead of TABLE") ) << error;
	EXPECT_EQ( 6u, lines(bed.folder.read(GameAnalytics::LOG_FILE)).size() ) << "no event without its table";
	// An empty key leaves no session started, as the key test below expects, so later tests begin
	// without one.
	GameAnalytics::startSession( "" );
}

TEST( GameAnalyticsTest, EventsAreAppendedAndTheLogStaysBounded )
{
	GameTestBed bed;
	bed.make();
	GameAnalytics::startSession( KEY );
	const std::string path = bed.folder.file( GameAnalytics::LOG_FILE );

	// a record goes at the end of the same file: the earlier ones are not written anew
	struct stat before = {};
	// The same inode before and after means the record was appended in place rather than written
	// to a new file put in the old one's place.
	struct stat after = {};
	ASSERT_EQ( 0, stat(path.c_str(), &before) );
	bed.run( "logAnalyticsEvent('one')" );
	ASSERT_EQ( 0, stat(path.c_str(), &after) );
	EXPECT_EQ( before.st_ino, after.st_ino );
	EXPECT_EQ( 2u, lines(bed.folder.read(GameAnalytics::LOG_FILE)).size() );

	// a log at its bound loses its older records, whole lines only, and keeps the new ones
	std::string old;
	// Old records fill the log to within 50 bytes of its bound, so the first new records push it
	// over.
	for ( int i = 0; old.size() < size_t(GameAnalytics::MAX_LOG_BYTES) - 50; ++i )
		old += "{\"time\":0,\"event\":\"old " + std::to_string( i ) + "\",\"params\":{}}\n";
	bed.folder.write( GameAnalytics::LOG_FILE, old );
	for ( int i = 0; i < 20; ++i )
		bed.run( "logAnalyticsEvent('new')" );
	const std::string text = bed.folder.read( GameAnalytics::LOG_FILE );
	// After trimming the log stays under its bound yet keeps at least a quarter of it, so it is
	// not simply emptied.
	EXPECT_LE( text.size(), size_t(GameAnalytics::MAX_LOG_BYTES) );
	EXPECT_GE( text.size(), size_t(GameAnalytics::MAX_LOG_BYTES) / 4 );
	const std::vector<std::string> records = lines( text );
	int fresh = 0;
	for ( const std::string& record : records )
	{
		// Every line must be a whole record, so trimming may cut only at newlines.
		EXPECT_EQ( 0u, record.find("{\"time\":") ) << record;
		EXPECT_EQ( '}', record.back() ) << record;
		fresh += record.find("\"new\"") != std::string::npos;
	}
	EXPECT_EQ( 20, fresh );
	EXPECT_EQ( '\n', text.back() );
	GameAnalytics::startSession( "" );
}

// The log's place may hold something else than a file, put there by someone else.
TEST( GameAnalyticsTest, APipeOrALinkInTheLogsPlaceIsLeftAlone )
{
	for ( bool pipe : {true, false} )
	{
		GameTestBed bed;
		bed.make();
		TempFolder elsewhere;
		elsewhere.write( "log", "" );
		const std::string path = bed.folder.file( GameAnalytics::LOG_FILE );
		if ( pipe )
			ASSERT_EQ( 0, mkfifo(path.c_str(), 0600) );
		else
			ASSERT_EQ( 0, symlink(elsewhere.file("log").c_str(), path.c_str()) );

		// Opening the pipe for writing would wait for a reader, at start-up.
		GameAnalytics::startSession( KEY );
		bed.run( "logAnalyticsEvent('one')" );
		GameAnalytics::startSession( "" );

		struct stat st = {};
		// lstat looks at the entry itself, so a link is seen as a link and not as the file it
		// points to.
		ASSERT_EQ( 0, lstat(path.c_str(), &st) );
		EXPECT_TRUE( pipe ? S_ISFIFO(st.st_mode) : S_ISLNK(st.st_mode) ) << pipe;
		EXPECT_EQ( "", elsewhere.read("log") ) << "no record goes through the link";
	}
}

// Only a well-formed key starts a session; a bad one is reported without being shown.
TEST( GameAnalyticsTest, NothingIsRecordedWithoutAWellFormedKey )
{
	// Empty, too short, the right length with a letter as its last character, and one character
	// too long.
	for ( const char* key : {"", "SHORT", "K3Y0NLYF0RTESTS1234x", "K3Y0NLYF0RTESTS123456"} )
	{
		GameTestBed bed;
		bed.make();
		testing::internal::CaptureStderr();
		GameAnalytics::startSession( key );
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_FALSE( GameAnalytics::sessionStarted() ) << key;
		// Only non-empty keys must be reported, and the message must not contain the key itself.
		if ( *key )
		{
			EXPECT_NE( std::string::npos, err.find("Analytics stay off") ) << key;
			EXPECT_EQ( std::string::npos, err.find(key) ) << key;
		}
		bed.run( "logAnalyticsEvent('e')" );
		// The read is expected to give "(missing)" instead of any record.
		EXPECT_EQ( "(missing)", bed.folder.read(GameAnalytics::LOG_FILE) ) << key;
	}
}

// The key comes from the environment and reaches no output, trace or file of the game.
TEST( GameAnalyticsTest, TheKeyAppearsInNoOutput )
{
	// Set before start so the app can find the key in its environment.
	setenv( "QO_ANALYTICS_KEY", KEY, 1 );
	std::string out;
	std::string err;
	std::string files;
	{
		GameAppTestBed bed;
		// update logs an event, so each frame writes a record as well.
		bed.packMainScript( "function update() logAnalyticsEvent('frame') end\n" );
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		bed.start();
		EXPECT_TRUE( GameAnalytics::sessionStarted() );
		bed.frame();
		bed.run( "logAnalyticsEvent('menu')" );
		// Pause, resume and the app's destruction all happen inside the capture, so anything they
		// print is checked too.
		bed.app->activate( false );
		bed.app->activate( true );
		bed.app.reset();
		out = testing::internal::GetCapturedStdout();
		err = testing::internal::GetCapturedStderr();
		std::string listing = bed.folder.path() + "/appdata";
		// Concatenates every file under appdata; a missing folder yields no text and then fails
		// the session check below.
		FILE* pipe = popen( ("cat '" + listing + "'/* 2>/dev/null").c_str(), "r" );
		char buffer[4096];
		size_t got;
		while ( pipe && (got = fread(buffer, 1, sizeof(buffer), pipe)) > 0 )
			files.append( buffer, got );
		if ( pipe )
			pclose( pipe );
		// Finding the session record proves the log was read, so the key checks below cannot pass
		// on empty text.
		EXPECT_NE( std::string::npos, files.find("\"session\":\"start\"") );
	}
	// Cleared so that later tests start without a key or a session.
	unsetenv( "QO_ANALYTICS_KEY" );
	GameAnalytics::startSession( "" );
	EXPECT_EQ( std::string::npos, out.find(KEY) );
	EXPECT_EQ( std::string::npos, err.find(KEY) );
	EXPECT_EQ( std::string::npos, files.find(KEY) );
}
