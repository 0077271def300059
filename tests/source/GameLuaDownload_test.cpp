#include "ContentTestBed.h"
#include "CostlyTexts.h"
#include "LoopbackServer.h"
#include "SilentResolver.h"
#include "TempFolder.h"
#include "TestCertificate.h"
#include <net/HttpFileInputStream.h>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <stdexcept>
#include <sys/stat.h>


// The level download: the query, the level service's reply, the level file, the
// application-data copy, the load status, and stopping a download.


namespace
{


const char* const GOOD_LEVEL = "theme = 'meadow'\nworld = { b1 = { definition = 'wood_1x1', x = 35, y = -0.65 } }\n";
const char* const DATE = "2026-05-01";
/** Where the level of DATE is kept once downloaded. */
const std::string COPY = std::string( "levels/" ) + DATE + ".lua";

/** A whole HTTP reply; contentLength -1 gives the body's size, -2 leaves the header out. */
std::string httpReply( const std::string& body, const std::string& status = "200 OK", long long contentLength = -1 )
{
	std::string reply = "HTTP/1.1 " + status + "\r\n";
	if ( contentLength != -2 )
		reply += "Content-Length: " + std::to_string( contentLength == -1 ? (long long)body.size() : contentLength ) + "\r\n";
	return reply + "Connection: close\r\n\r\n" + body;
}

/** Text with every "LEVEL" replaced by the address of the level file. */
std::string withLevelUrl( std::string text, const std::string& levelUrl )
{
	for ( size_t at; (at = text.find("LEVEL")) != std::string::npos; )
		text.replace( at, 5, levelUrl );
	return text;
}

/** Answers one plain http request with reply and keeps the request line. */
class HttpServer
{
public:
	HttpServer( const std::string& reply, int waitMs = LoopbackServer::CLIENT_WAIT_MS ) :
		m_server( [this, reply]( int fd ) {
			const std::string request = LoopbackServer::readRequest( fd );
			m_requestLine = request.substr( 0, request.find("\r\n") );
			LoopbackServer::sendAll( fd, reply );
		}, waitMs )
	{
	}

	std::string	url( const std::string& path ) const	{return "http://127.0.0.1:" + std::to_string( m_server.port() ) + path;}
	bool		served()								{return m_server.join();}
	std::string	requestLine()							{m_server.join(); return m_requestLine;}

private:
	std::string		m_requestLine;
	LoopbackServer	m_server;
};

/** A certificate for "localhost", trusted by the HTTP layer while it lives. */
class LocalhostCertificate :
	public TestCertificate
{
public:
	LocalhostCertificate()
	{
		net::HttpFileInputStream::setTrustedCertificatesFile( cert().c_str() );
	}

	~LocalhostCertificate()
	{
		net::HttpFileInputStream::setTrustedCertificatesFile( "" );
	}
};

/** Answers one https request with reply. */
class HttpsServer
{
public:
	HttpsServer( const LocalhostCertificate& certificate, const std::string& reply ) :
		m_server( [&certificate, reply]( int fd ) { certificate.serveOneRequest( fd, reply ); } )
	{
	}

	std::string	url( const std::string& path ) const	{return "https://localhost:" + std::to_string( m_server.port() ) + path;}

private:
	LoopbackServer	m_server;
};

/**
 * A game object whose level is found nowhere locally, so that "loadLevelFile" downloads it,
 * with the demo game's level check and block definitions in its data folder, packed as the
 * game's content build packs them.
 */
class DownloadBed :
	public ContentTestBed
{
public:
	explicit DownloadBed( bool withLevelCheck = true )
	{
		if ( !withLevelCheck )
			return;
		mkdir( folder.file("scripts").c_str(), 0700 );
		for ( const char* name : {"levelcheck.lua", "blocks.lua", "particles.lua"} )
		{
			static std::map<std::string, std::string> packed;
			const std::string file = std::string( "scripts/" ) + name;
			if ( packed.count(name) == 0 )
			{
				bool opened = false;
				pack( file, readFileBytes(std::string(QO_GAME_CONTENT) + "/" + file, &opened) );
				if ( !opened )
					throw std::runtime_error( "the demo game's " + file + " is not there" );
				packed[name] = read( file );
			}
			folder.write( file, packed[name] );
		}
		run( "scriptPath = 'scripts'" );
	}

	/** The content file of a level text, as the level service serves it; every bed has the same keys. */
	std::string levelFile( const std::string& text )
	{
		static std::map<std::string, std::string> packed;
		if ( packed.count(text) == 0 )
		{
			pack( "served.bin", text );
			packed[text] = read( "served.bin" );
			remove( folder.file("served.bin").c_str() );
		}
		return packed[text];
	}

	/** Starts the download of the date's level from the service at base. */
	void start( const std::string& base, const std::string& date = DATE )
	{
		const std::string text = "levelURLbase = '" + base + "'\nloadLevelFile('nowhere', '" + date + "')\n";
		run( text.c_str() );
	}

	/** The load status once the download has ended; 0 when it has not ended within two minutes. */
	int outcome()
	{
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 120 );
		while ( game->loadStatus() == 0 && std::chrono::steady_clock::now() < end )
			std::this_thread::sleep_for( std::chrono::milliseconds(5) );
		return game->loadStatus();
	}

	/** A field of the table that "getLoadStatus" returns, as text. */
	std::string status( const char* key )
	{
		run( "loadStatusSeen = getLoadStatus()" );
		lua::LuaTable seen = game->getTable( "loadStatusSeen" );
		return seen.isNumber(key) ? std::to_string( static_cast<int>(seen.getNumber(key)) ) : std::string( seen.getString(key).c_str() );
	}
};


} // namespace


TEST( GameLuaDownloadTest, BeforeAnyDownloadTheStatusIsEmpty )
{
	DownloadBed bed;
	const struct {const char* key; const char* value;} fields[] =
	{
		{"status", "0"}, {"timeToNext", "-1"}, {"error", "0"}, {"url", ""}, {"today", ""}, {"errorMsg", ""}, {"uid", ""},
	};
	for ( const auto& field : fields )
		EXPECT_EQ( field.value, bed.status(field.key) ) << field.key;
}

TEST( GameLuaDownloadTest, RepliesAndLevelFilesOfTheService )
{
	const std::string GOOD_REPLY = "url,LEVEL,today,T,seconds-to-next,3600,error,0,error-message,,uid,42";
	const long long AUTO = -1, NONE = -2;
	struct Case
	{
		const char*	name;
		std::string	reply;			// the service's reply body; LEVEL stands for the level's address
		const char*	replyStatus;
		long long	replyLength;	// AUTO for the body's, NONE for no header, or a length
		const char*	levelStatus;	// the level server's status line; nullptr when it is not reached
		long long	levelLength;	// its Content-Length: AUTO for the file's, NONE for no header
		bool		junkLevel;		// serve an enciphered file that is no 7z archive
		int			status;
		const char*	url;			// "LEVEL" for the level's address
		const char*	timeToNext;
		const char*	error;
		const char*	errorMsg;
	};
	const Case cases[] =
	{
		{"good", GOOD_REPLY, "200 OK", AUTO, "200 OK", AUTO, false, 3, "LEVEL", "3600", "0", ""},
		{"five fields", "url,LEVEL,today,T,error", "200 OK", AUTO, nullptr, AUTO, false, -1, "", "-1", "0", ""},
		{"empty reply", "", "200 OK", AUTO, nullptr, AUTO, false, -1, "", "-1", "0", ""},
		{"error 7", "error,7,error-message,M", "200 OK", AUTO, nullptr, AUTO, false, -1, "", "-1", "7", "M"},
		{"keys in capitals", "URL,LEVEL,ERROR,3,error,0", "200 OK", AUTO, nullptr, AUTO, false, -1, "", "-1", "0", ""},
		{"time to next 12.9", "seconds-to-next,12.9,error,1", "200 OK", AUTO, nullptr, AUTO, false, -1, "", "12", "1", ""},
		{"time to next -3.5", "seconds-to-next,-3.5,error,1", "200 OK", AUTO, nullptr, AUTO, false, -1, "", "-3", "1", ""},
		{"reply without length", GOOD_REPLY, "200 OK", NONE, "200 OK", AUTO, false, 3, "LEVEL", "3600", "0", ""},
		{"level without length", GOOD_REPLY, "200 OK", AUTO, "200 OK", NONE, false, 3, "LEVEL", "3600", "0", ""},
		{"reply with a huge length", GOOD_REPLY, "200 OK", 2000000000, nullptr, AUTO, false, -1, "", "-1", "0", ""},
		{"reply over the cap without length", GOOD_REPLY + ",pad," + std::string(5000, 'x'), "200 OK", NONE, nullptr, AUTO, false, -1, "", "-1", "0", ""},
		{"level with a huge length", GOOD_REPLY, "200 OK", AUTO, "200 OK", 2000000, false, -1, "LEVEL", "3600", "0", ""},
		{"level cut short", GOOD_REPLY, "200 OK", AUTO, "200 OK", 5000, false, -1, "LEVEL", "3600", "0", ""},
		{"reply status 500", GOOD_REPLY, "500 Internal Server Error", AUTO, nullptr, AUTO, false, -1, "", "-1", "0", ""},
		{"reply status 203", GOOD_REPLY, "203 Non-Authoritative Information", AUTO, nullptr, AUTO, false, -1, "", "-1", "0", ""},
		{"level status 404", GOOD_REPLY, "200 OK", AUTO, "404 Not Found", AUTO, false, -1, "LEVEL", "3600", "0", ""},
		{"level that is no 7z", GOOD_REPLY, "200 OK", AUTO, "200 OK", AUTO, true, -1, "LEVEL", "3600", "0", ""},
	};
	for ( const Case& c : cases )
	{
		DownloadBed bed;
		std::string file = bed.levelFile( GOOD_LEVEL );
		if ( c.junkLevel )
		{
			bed.folder.write( "junk.txt", "no archive at all" );
			bed.encipher( "junk.txt", "junk.bin" );
			file = bed.read( "junk.bin" );
		}
		const int levelWaitMs = c.levelStatus ? LoopbackServer::CLIENT_WAIT_MS : 1;
		HttpServer levelServer( httpReply(file, c.levelStatus ? c.levelStatus : "", c.levelLength), levelWaitMs );
		const std::string levelUrl = levelServer.url( "/levels/2026-05-01.bin" );
		HttpServer service( httpReply(withLevelUrl(c.reply, levelUrl), c.replyStatus, c.replyLength) );

		bed.start( service.url("/level?") );
		EXPECT_EQ( c.status, bed.outcome() ) << c.name;
		EXPECT_EQ( std::to_string(c.status), bed.status("status") ) << c.name;
		EXPECT_EQ( withLevelUrl(c.url, levelUrl), bed.status("url") ) << c.name;
		EXPECT_EQ( c.timeToNext, bed.status("timeToNext") ) << c.name;
		EXPECT_EQ( c.error, bed.status("error") ) << c.name;
		EXPECT_EQ( c.errorMsg, bed.status("errorMsg") ) << c.name;
		if ( c.status == 3 )
		{
			EXPECT_EQ( "T", bed.status("today") ) << c.name;
			EXPECT_EQ( "42", bed.status("uid") ) << c.name;
			EXPECT_EQ( GOOD_LEVEL, bed.text(bed.game->levelText()) ) << c.name;
			// The copy keeps the file as it came, still enciphered, and is found next time.
			EXPECT_EQ( file, bed.read(COPY) ) << c.name;
			bed.run( "loadLevelFile('nowhere', '2026-05-01')" );
			EXPECT_EQ( 2, bed.game->loadStatus() ) << c.name;
		}
		else
		{
			EXPECT_FALSE( bed.exists(COPY) ) << c.name;
			EXPECT_EQ( "", bed.text(bed.game->levelText()) ) << c.name;
		}
	}
}

TEST( GameLuaDownloadTest, AFailedReplyKeepsWhatTheLastReplyGave )
{
	DownloadBed bed;
	{
		HttpServer service( httpReply("url,http://127.0.0.1:1/x,today,T,uid,u1,error,2,error-message,closed") );
		bed.start( service.url("/q?") );
		ASSERT_EQ( -1, bed.outcome() );
	}
	HttpServer service( httpReply("today,T2,error") );
	bed.start( service.url("/q?") );
	EXPECT_EQ( -1, bed.outcome() );
	EXPECT_EQ( "http://127.0.0.1:1/x", bed.status("url") );
	EXPECT_EQ( "T", bed.status("today") );
	EXPECT_EQ( "u1", bed.status("uid") );
	EXPECT_EQ( "closed", bed.status("errorMsg") );
	EXPECT_EQ( "2", bed.status("error") );
}

TEST( GameLuaDownloadTest, TheQueryNamesDateVersionAndUid )
{
	struct Case
	{
		const char*	settings;
		const char*	date;
		const char*	query;
	};
	const Case cases[] =
	{
		{"settings = {}", "2026-05-01", "date=2026-05-01&version=1.1.1"},
		{"settings = {uid = ''}", "2026-05-01", "date=2026-05-01&version=1.1.1"},
		{"settings = {uid = 12345678}", "d_1", "date=d_1&version=1.1.1&uid=12345678"},
		{"settings = {uid = -42.75}", "d", "date=d&version=1.1.1&uid=-42"},
		{"settings = {uid = 'a b&c=d/%'}", "d", "date=d&version=1.1.1&uid=a%20b%26c%3Dd%2F%25"},
		{"settings = {uid = true}", "d", "date=d&version=1.1.1"},
	};
	for ( const Case& c : cases )
	{
		DownloadBed bed;
		HttpServer service( httpReply("error,1") );
		bed.run( c.settings );
		bed.start( service.url("/levels/of/day?"), c.date );
		EXPECT_EQ( -1, bed.outcome() ) << c.settings;
		EXPECT_EQ( std::string("GET /levels/of/day?") + c.query + " HTTP/1.1", service.requestLine() ) << c.settings;
	}
}

TEST( GameLuaDownloadTest, DownloadsThatCannotStartFailAtOnceWithoutAConnection )
{
	struct Case
	{
		const char*	setup;
		const char*	date;
	};
	const Case cases[] =
	{
		{"", "../../etc/passwd"},
		{"", "a/b"},
		{"", "2026.05.01"},
		{"", ""},
		{"", "123456789012345678901234567890123"},
		{"settings = 5", DATE},
		{"levelURLbase = nil", DATE},
		{"levelURLbase = 'file:///etc/?'", DATE},
	};
	for ( const Case& c : cases )
	{
		DownloadBed bed;
		HttpServer service( httpReply("error,1"), 200 );
		std::string text = "levelURLbase = '" + service.url("/q?") + "'\n" + c.setup +
			"\nloadLevelFile('nowhere', '" + c.date + "')\n";
		bed.run( text.c_str() );
		EXPECT_EQ( -1, bed.game->loadStatus() ) << c.setup << c.date;
		EXPECT_FALSE( bed.game->levelDownloadRunning() ) << c.setup << c.date;
		EXPECT_FALSE( service.served() ) << c.setup << c.date;
	}
	// The longest date accepted still names its copy.
	DownloadBed bed;
	HttpServer service( httpReply("error,1") );
	bed.start( service.url("/q?"), "12345678901234567890123456789012" );
	EXPECT_EQ( -1, bed.outcome() );
	EXPECT_TRUE( service.served() );
}

TEST( GameLuaDownloadTest, HostileLevelsAreCheckedLikeLocalOnes )
{
	const char* const texts[] =
	{
		"\x1bLuaQ\x00\x01\x04\x08\x04\x08\x00",
		"x = math.sin(1)\n",
		"while true do end\n",
		"local a = '\\0' for i = 1, 23 do a = a .. a end for i = 1, 120 do if a < a then end end world = {}\n",
		"local a = '\\0' for i = 1, 19 do a = a .. a end for i = 1, 1e7 do if a < a then end end world = {}\n",
	};
	for ( const char* text : texts )
	{
		DownloadBed bed;
		HttpServer level( httpReply(bed.levelFile(text)) );
		HttpServer service( httpReply("url," + level.url("/l.bin") + ",error,0") );
		bed.start( service.url("/q?") );
		EXPECT_EQ( -1, bed.outcome() ) << text;
		EXPECT_EQ( "", bed.text(bed.game->levelText()) ) << text;
		EXPECT_FALSE( bed.exists(COPY) ) << text;
	}
}

TEST( GameLuaDownloadTest, ALevelIsKeptOnlyWhenTheGameWouldPlayIt )
{
	// A level the game's level check refuses still reaches the scripts, which say why, but
	// later starts of the date must not find it instead of asking the service again.
	// The weather rows: the check judges an effect by the game's own particle table.
	const std::string snow = std::string( GOOD_LEVEL ) + "weather = { effect = 'snow', rate = 12 }\n";
	const std::string rain = std::string( GOOD_LEVEL ) + "weather = { effect = 'rain', rate = 12 }\n";
	struct Case { const char* name; bool withLevelCheck; const char* text; bool kept; };
	const Case cases[] =
	{
		{"a level the game plays", true, GOOD_LEVEL, true},
		{"a level of the game's snow", true, snow.c_str(), true},
		{"a level of rain the game lacks", true, rain.c_str(), false},
		{"a level the level check refuses", true, nullptr, false},
		{"a game without its level check", false, GOOD_LEVEL, false},
	};
	for ( const Case& c : cases )
	{
		DownloadBed bed( c.withLevelCheck );
		const std::string text = c.text ? std::string( c.text ) : costlyText( bed.folder, "crowded-level" );
		HttpServer level( httpReply(bed.levelFile(text)) );
		HttpServer service( httpReply("url," + level.url("/l.bin") + ",error,0") );
		bed.start( service.url("/q?") );
		EXPECT_EQ( 3, bed.outcome() ) << c.name;
		EXPECT_EQ( text, bed.text(bed.game->levelText()) ) << c.name;
		EXPECT_EQ( c.kept, bed.exists(COPY) ) << c.name;
	}
}

TEST( GameLuaDownloadTest, LevelFilesWhoseArchiveHeaderLiesAreRefused )
{
	// Archives of tools/make_hostile_7z.py: a header packed by BCJ2 whose other coders claim
	// 270 MB, and pack streams' checksums given twice. A reader that let either lie pass
	// would find a level that checks.
	for ( const char* name : { "header-bcj2-claims-270mb", "pack-checksums-twice" } )
	{
		DownloadBed bed;
		const std::string command = "python3 " QO_TEST_TOOLS_DIR "/make_hostile_7z.py '" + bed.folder.path() + "' " + name;
		ASSERT_EQ( 0, std::system(command.c_str()) ) << command;
		bed.encipher( std::string(name) + ".7z", "served.bin" );
		HttpServer level( httpReply(bed.read("served.bin")) );
		HttpServer service( httpReply("url," + level.url("/l.bin") + ",error,0") );
		bed.start( service.url("/q?") );
		EXPECT_EQ( -1, bed.outcome() ) << name;
		EXPECT_EQ( "", bed.text(bed.game->levelText()) ) << name;
		EXPECT_FALSE( bed.exists(COPY) ) << name;
	}
}

TEST( GameLuaDownloadTest, ALevelCopyCannotReplaceASave )
{
	for ( const char* date : {"highscores", "settings", "levelStarLimits"} )
	{
		DownloadBed bed;
		bed.writeSaveFile( std::string(date) + ".lua", "best = 10\n" );
		const std::string save = bed.read( std::string(date) + ".lua" );
		HttpServer level( httpReply(bed.levelFile(GOOD_LEVEL)) );
		HttpServer service( httpReply("url," + level.url("/l.bin") + ",error,0") );
		bed.start( service.url("/q?"), date );
		EXPECT_EQ( 3, bed.outcome() ) << date;
		EXPECT_EQ( save, bed.read(std::string(date) + ".lua") ) << date;
		EXPECT_EQ( 10.f, bed.game->loadPersistentFile((std::string(date) + ".lua").c_str()).getNumber("best") ) << date;
		EXPECT_TRUE( bed.exists(std::string("levels/") + date + ".lua") ) << date;
	}
}

TEST( GameLuaDownloadTest, AnUnwritableApplicationDataFolderStillGivesTheLevel )
{
	DownloadBed bed;
	io::AppDataOutputStream::setRootPath( bed.folder.file("missing/folder").c_str() );
	HttpServer level( httpReply(bed.levelFile(GOOD_LEVEL)) );
	HttpServer service( httpReply("url," + level.url("/l.bin") + ",error,0") );
	bed.start( service.url("/q?") );
	EXPECT_EQ( 3, bed.outcome() );
	EXPECT_EQ( GOOD_LEVEL, bed.text(bed.game->levelText()) );
	EXPECT_FALSE( bed.exists(COPY) );
}

TEST( GameLuaDownloadTest, ALinkInPlaceOfTheLevelsFolderGetsNoCopy )
{
	// The copy's name is the service's choice: through a link it would land anywhere.
	DownloadBed bed;
	TempFolder elsewhere;
	ASSERT_EQ( 0, symlink(elsewhere.path().c_str(), bed.folder.file("levels").c_str()) );
	HttpServer level( httpReply(bed.levelFile(GOOD_LEVEL)) );
	HttpServer service( httpReply("url," + level.url("/l.bin") + ",error,0") );
	bed.start( service.url("/q?") );
	EXPECT_EQ( 3, bed.outcome() );
	EXPECT_EQ( GOOD_LEVEL, bed.text(bed.game->levelText()) );
	EXPECT_EQ( "(missing)", elsewhere.read(std::string(DATE) + ".lua") );

	// Nor is a level read back through it.
	bed.pack( "planted.lua", GOOD_LEVEL );
	ASSERT_EQ( 0, rename(bed.folder.file("planted.lua").c_str(), elsewhere.file("2026-06-06.lua").c_str()) );
	bed.run( "loadLevelFile('nowhere', 'folder/2026-06-06')" );
	EXPECT_NE( 2, bed.game->loadStatus() );
}

TEST( GameLuaDownloadTest, HttpsServiceServesOverHttpsAndRefusesADowngrade )
{
	LocalhostCertificate certificate;
	ASSERT_TRUE( certificate.made() ) << "openssl req failed";
	{
		DownloadBed bed;
		HttpsServer level( certificate, httpReply(bed.levelFile(GOOD_LEVEL)) );
		HttpsServer service( certificate, httpReply("url," + level.url("/l.bin") + ",error,0") );
		bed.start( service.url("/q?") );
		EXPECT_EQ( 3, bed.outcome() );
		EXPECT_EQ( GOOD_LEVEL, bed.text(bed.game->levelText()) );
	}
	DownloadBed bed;
	HttpServer level( httpReply(bed.levelFile(GOOD_LEVEL)), 1500 );
	HttpsServer service( certificate, httpReply("url," + level.url("/l.bin") + ",error,0") );
	bed.start( service.url("/q?") );
	EXPECT_EQ( -1, bed.outcome() );
	EXPECT_EQ( level.url("/l.bin"), bed.status("url") );
	EXPECT_FALSE( level.served() );
}

TEST( GameLuaDownloadTest, AStalledDownloadStopsPromptly )
{
	// The service takes the request and then says nothing until the client goes (or two
	// minutes pass: a download that did not stop makes the checks below fail).
	std::atomic<bool> accepted( false );
	auto stall = [&accepted]( int fd ) {
		LoopbackServer::readRequest( fd );
		accepted = true;
		pollfd pfd = { fd, POLLIN, 0 };
		poll( &pfd, 1, 120000 );
	};
	auto waitForAccept = [&accepted]() {
		const auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 120 );
		while ( !accepted && std::chrono::steady_clock::now() < end )
			std::this_thread::sleep_for( std::chrono::milliseconds(5) );
		return accepted.load();
	};

	// Destroying the game object ends the download.
	{
		DownloadBed bed;
		LoopbackServer service( stall );
		bed.start( "http://127.0.0.1:" + std::to_string(service.port()) + "/q?" );
		ASSERT_TRUE( waitForAccept() );
		const auto before = std::chrono::steady_clock::now();
		bed.game = nullptr;
		EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(60) );
	}

	// So does the next "loadLevelFile", and the stopped download writes nothing afterwards.
	accepted = false;
	DownloadBed bed;
	bed.pack( "local.lua", GOOD_LEVEL );
	LoopbackServer service( stall );
	bed.start( "http://127.0.0.1:" + std::to_string(service.port()) + "/q?" );
	ASSERT_TRUE( waitForAccept() );
	const auto before = std::chrono::steady_clock::now();
	bed.run( "loadLevelFile('local', '2026-05-01')" );
	EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(60) );
	EXPECT_EQ( 1, bed.game->loadStatus() );
	EXPECT_FALSE( bed.game->levelDownloadRunning() );
	EXPECT_EQ( GOOD_LEVEL, bed.text(bed.game->levelText()) );
}

TEST( GameLuaDownloadTest, ADownloadStopsPromptlyWhileItsLevelCompilesOrRuns )
{
	// A chain of "or" compiles in time that grows with the square of its length;
	// a megabyte of it packs into a small file and would compile for many seconds.
	std::string chain = "x = true";
	while ( chain.size() + 8 < 1000000 )
		chain += " or true";
	// Each comparison of half a megabyte of zero bytes takes milliseconds.
	const std::string comparisons = "local a = '\\0' for i = 1, 19 do a = a .. a end for i = 1, 1e7 do if a < a then end end\n";
	for ( const std::string& text : {chain, comparisons} )
	{
		DownloadBed bed;
		HttpServer level( httpReply(bed.levelFile(text)) );
		HttpServer service( httpReply("url," + level.url("/l.bin") + ",error,0") );
		bed.start( service.url("/q?") );
		ASSERT_TRUE( level.served() );
		std::this_thread::sleep_for( std::chrono::milliseconds(50) );

		// How soon the check sees a stop is counted in instructions by the sandbox's own
		// tests; here the time limit only catches a stop that hangs.
		const auto before = std::chrono::steady_clock::now();
		bed.game->stopLevelDownload();
		EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(60) ) << text.substr( 0, 20 );
		EXPECT_EQ( 0, bed.game->loadStatus() ) << text.substr( 0, 20 );
		EXPECT_FALSE( bed.exists(COPY) ) << text.substr( 0, 20 );
	}
}

TEST( GameLuaDownloadTest, ATricklingServerCannotHoldTheDownloadPastItsTimeLimit )
{
	// A byte every 50 ms keeps every single receive short; only the whole download's
	// limit can end it. The server gives up after 90 s on its own, or when the client goes.
	auto trickle = []( const std::string& start, const std::string& slowly ) {
		return [start, slowly]( int fd ) {
			LoopbackServer::readRequest( fd );
			LoopbackServer::sendAll( fd, start );
			const auto end = std::chrono::steady_clock::now() + std::chrono::seconds( 90 );
			for ( size_t i = 0; std::chrono::steady_clock::now() < end; ++i )
			{
				if ( ::send(fd, &slowly[i % slowly.size()], 1, MSG_NOSIGNAL) != 1 )
					break;
				std::this_thread::sleep_for( std::chrono::milliseconds(50) );
			}
		};
	};
	struct Case { const char* name; bool inLevelFile; std::string start; std::string slowly; };
	const Case cases[] =
	{
		{ "reply header", false, "", "HTTP/1.1 200 OK\r\nX-Padding: " },
		{ "reply body", false, "HTTP/1.1 200 OK\r\nContent-Length: 4000\r\n\r\n", "url," },
		{ "level file body", true, "HTTP/1.1 200 OK\r\nContent-Length: 9000\r\n\r\n", "x" },
	};
	for ( const Case& c : cases )
	{
		DownloadBed bed;
		bed.game->setDownloadTimeLimit( std::chrono::milliseconds(600) );
		LoopbackServer slow( trickle(c.start, c.slowly) );
		const std::string slowUrl = "http://127.0.0.1:" + std::to_string( slow.port() ) + "/slow";
		std::unique_ptr<HttpServer> service;
		if ( c.inLevelFile )
			service.reset( new HttpServer(httpReply("url," + slowUrl + ",error,0")) );

		const auto before = std::chrono::steady_clock::now();
		bed.start( service ? service->url("/q?") : slowUrl + "?" );
		EXPECT_EQ( -1, bed.outcome() ) << c.name;
		EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(60) ) << c.name;
	}
}

TEST( GameLuaDownloadTest, ANameServerThatNeverAnswersHoldsNeitherTheDownloadNorTheQuit )
{
	// the service's host is looked up by a resolver that does not answer for 90 s
	SilentResolver resolver;
	{
		DownloadBed bed;
		bed.game->setDownloadTimeLimit( std::chrono::seconds(1) );
		const auto before = std::chrono::steady_clock::now();
		bed.start( "http://silent.test/q?" );
		EXPECT_EQ( -1, bed.outcome() );
		EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(30) );
	}

	// the game goes while the lookup of its download is still blocked (another name, as
	// a lookup of the same one would wait for the lookup given up above)
	DownloadBed bed;
	bed.start( "http://quiet.test/q?" );
	ASSERT_TRUE( resolver.waitForLookups(2) );
	const auto before = std::chrono::steady_clock::now();
	bed.game = nullptr;
	EXPECT_LT( std::chrono::steady_clock::now() - before, std::chrono::seconds(30) );
}

TEST( GameLuaDownloadTest, DownloadsGivenUpWhileTheirHostIsLookedUpShutOutNoLaterDownload )
{
	// a hostile service's name server never answers for its names; every other name is 127.0.0.1
	SilentResolver resolver( "hostile.test" );
	DownloadBed bed;
	bed.game->setDownloadTimeLimit( std::chrono::milliseconds(200) );
	for ( int i = 0 ; i < 2 * net::NameLookup::MAX_RUNNING ; ++i )
	{
		bed.start( "http://hostile.test/q?" );
		EXPECT_EQ( -1, bed.outcome() );
		bed.start( "http://n" + std::to_string(i) + ".hostile.test/q?" );
		EXPECT_EQ( -1, bed.outcome() );
	}

	// the game's next downloads, from an address and from a name, are served
	bed.game->setDownloadTimeLimit( std::chrono::seconds(60) );
	for ( const char* host : {"127.0.0.1", "levels.test"} )
	{
		HttpServer level( httpReply(bed.levelFile(GOOD_LEVEL)) );
		HttpServer service( httpReply("url," + level.url("/l.bin") + ",error,0") );
		std::string url = service.url( "/q?" );
		url.replace( url.find("127.0.0.1"), 9, host );
		remove( bed.folder.file(COPY).c_str() );
		bed.start( url );
		EXPECT_EQ( 3, bed.outcome() ) << host;
		EXPECT_TRUE( service.served() ) << host;
	}
}
