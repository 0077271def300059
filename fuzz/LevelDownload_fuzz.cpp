// The level download's worker reads two replies off the network, the level service's
// answer and the level file it names, as a server sends them: status line, header and
// body. Whatever they hold, the download must end with status 3 and the level's text, or
// with -1, no text and no copy; it must never crash or hang. After 3, a copy that gives
// the text back is kept exactly when the demo game's level check, which the game object
// finds in its data folder, lets the game play the level.
//
// The input is a flags byte, the service's whole reply, a line "=====", and the level
// server's whole reply; both are served by a loopback server of the harness, which answers
// a request for a path under /level with the level's reply and any other with the
// service's. In the service's reply, "LEVEL" stands for the level file's address; in
// either reply's header, "LENGTH" for the size of its body as served. With the flags' low
// bit set, the level reply's body is a 7z archive that the harness enciphers under the
// game's content key, which no guessed ciphertext would reach. A service reply that names
// an address of its own ("://") is skipped: the worker would connect to whatever listens
// there. Each input has a game object, a server and a download of its own, all ended
// before the next.
#include <ContentFile.h>
#include <GameTestBed.h>
#include <LevelCheckBed.h>
#include <LoopbackServer.h>
#include <encrypt.h>
#include <io/ByteArrayInputStream.h>
#include <lang/Throwable.h>
#include <lua/LuaSandbox.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/socket.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

namespace
{

const char* const DATE = "2026-05-01";
const std::string SEPARATOR = "\n=====\n";
const std::string HEADER_END = "\r\n\r\n";
const std::string LEVEL_PATH = "/level";

/** Longest a download of two loopback replies may take before it counts as a hang. */
const std::chrono::seconds HANG( 120 );

/** Longest request read; the worker's are a few lines. */
const size_t MAX_REQUEST = 8192;

[[noreturn]] void fault( const char* what )
{
	std::fprintf( stderr, "LevelDownload: %s\n", what );
	std::abort();
}

void replaceAll( std::string& text, const std::string& from, const std::string& to )
{
	for ( size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size() )
		text.replace( at, from.size(), to );
}

/** A reply with "LENGTH" in its header replaced by its body's size. */
std::string withLength( std::string reply )
{
	const size_t end = reply.find( HEADER_END );
	if ( end == std::string::npos )
		return reply;
	std::string header = reply.substr( 0, end );
	replaceAll( header, "LENGTH", std::to_string(reply.size() - end - HEADER_END.size()) );
	return header + reply.substr( end );
}

/** The reply with its body enciphered under key; a reply without a body stays as it is. */
std::string withEncipheredBody( const std::string& reply, const lang::Array<unsigned char>& key )
{
	const size_t end = reply.find( HEADER_END );
	if ( end == std::string::npos )
		return reply;
	lang::Array<unsigned char> plain, ciphered;
	for ( size_t i = end + HEADER_END.size(); i < reply.size(); ++i )
		plain.add( static_cast<unsigned char>(reply[i]) );
	if ( !encrypt(key, plain, ciphered) )
		return reply;
	return reply.substr( 0, end + HEADER_END.size() ) + std::string( reinterpret_cast<const char*>(ciphered.begin()), ciphered.size() );
}

/** True while the bytes come of a request could still be an HTTP GET. */
bool couldBeGet( const std::string& request )
{
	const std::string get = "GET ";
	const size_t length = std::min( request.size(), get.size() );
	return request.compare( 0, length, get, 0, length ) == 0;
}

/**
 * Serves the two replies on 127.0.0.1 from a thread of its own, one connection at a time,
 * closing each once answered. What is no HTTP request (a TLS greeting) is closed unanswered.
 * Stops, and joins its thread, when it goes.
 */
class ReplyServer
{
public:
	ReplyServer() :
		m_listener( ::socket(AF_INET, SOCK_STREAM, 0) ),
		m_port( 0 )
	{
		sockaddr_in addr = {};
		addr.sin_family = AF_INET;
		addr.sin_addr.s_addr = htonl( INADDR_LOOPBACK );
		socklen_t len = sizeof(addr);
		if ( m_listener < 0 || ::pipe(m_stop) != 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
			listen(m_listener, 4) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0 )
			fault( "cannot set up the loopback server" );
		m_port = ntohs( addr.sin_port );
	}

	/** Starts serving; the replies may name the server's address, known before. */
	void start( const std::string& serviceReply, const std::string& levelReply )
	{
		m_serviceReply = serviceReply;
		m_levelReply = levelReply;
		m_thread = std::thread( [this]() {serve();} );
	}

	~ReplyServer()
	{
		if ( m_thread.joinable() )
		{
			const char stop = 0;
			if ( ::write(m_stop[1], &stop, 1) != 1 )
				fault( "cannot stop the loopback server" );
			m_thread.join();
		}
		::close( m_stop[0] );
		::close( m_stop[1] );
		::close( m_listener );
	}

	std::string	url( const std::string& path ) const	{return "http://127.0.0.1:" + std::to_string( m_port ) + path;}

private:
	std::string		m_serviceReply;
	std::string		m_levelReply;
	int				m_listener;
	int				m_stop[2] = {-1, -1};
	int				m_port;
	std::thread		m_thread;

	void serve()
	{
		for ( ;; )
		{
			pollfd fds[2] = { {m_listener, POLLIN, 0}, {m_stop[0], POLLIN, 0} };
			if ( poll(fds, 2, -1) < 0 || fds[1].revents != 0 )
				return;
			const int fd = accept( m_listener, nullptr, nullptr );
			if ( fd < 0 )
				continue;
			answer( fd );
			::close( fd );
		}
	}

	/** Reads the request (the client sends it whole, then waits) and sends the reply it asks for. */
	void answer( int fd )
	{
		std::string request;
		char buffer[1024];
		ssize_t got;
		while ( request.find(HEADER_END) == std::string::npos && request.size() < MAX_REQUEST &&
			(got = ::recv(fd, buffer, sizeof(buffer), 0)) > 0 )
		{
			request.append( buffer, static_cast<size_t>(got) );
			if ( !couldBeGet(request) )
				return;
		}
		if ( request.size() < 4 )
			return;
		const bool level = request.compare( 4, LEVEL_PATH.size(), LEVEL_PATH ) == 0;
		const std::string& reply = level ? m_levelReply : m_serviceReply;
		LoopbackServer::sendAll( fd, reply );
	}
};

/**
 * The demo game's level check, block definitions and particle effects as the game's data folder holds them,
 * packed once by the repository's content tool under the beds' content key.
 */
const std::map<std::string, std::string>& packedLevelCheck()
{
	static const std::map<std::string, std::string> packed = []() {
		std::map<std::string, std::string> files;
		TempFolder folder;
		folder.write( "gamekeys.bin", GameTestBed::keyBytes() );
		for ( const char* name : {"levelcheck.lua", "blocks.lua", "particles.lua"} )
		{
			const std::string command = "python3 '" QO_GAME_CONTENT "/../tools/content.py' pack '" + folder.file( "gamekeys.bin" ) +
				"' '" QO_GAME_CONTENT "/scripts/" + name + "' '" + folder.file( name ) + "'";
			bool made = false;
			files[name] = std::system( command.c_str() ) == 0 ? readFileBytes( folder.file(name), &made ) : std::string();
			if ( !made )
				fault( "cannot pack the game's level check" );
		}
		return files;
	}();
	return packed;
}

/** Gives the bed's game object the demo game's level check, where the game has it. */
void addLevelCheck( GameTestBed& bed )
{
	mkdir( bed.folder.file("scripts").c_str(), 0700 );
	for ( const auto& file : packedLevelCheck() )
		bed.folder.write( "scripts/" + file.first, file.second );
	bed.run( "scriptPath = 'scripts'" );
}

/** True when the demo game's level check, run on the harness's own interpreter, passes the text. */
bool levelCheckPasses( const std::string& text )
{
	static LevelCheckBed check;
	try
	{
		return check.problemOfText( text ).empty();
	}
	catch ( const std::exception& )
	{
		return false;
	}
	catch ( const lang::Throwable& )
	{
		return false;
	}
}

/** The load status once the download has ended. */
int outcome( GameLua* game )
{
	// Most downloads end within milliseconds; the wait between looks grows so that a
	// slower one is not looked at thousands of times.
	const auto end = std::chrono::steady_clock::now() + HANG;
	std::chrono::microseconds pause( 50 );
	while ( game->loadStatus() == 0 )
	{
		if ( std::chrono::steady_clock::now() > end )
			fault( "the download did not end" );
		std::this_thread::sleep_for( pause );
		pause = std::min( pause * 2, std::chrono::microseconds(2000) );
	}
	return game->loadStatus();
}

/** The level text that the copy gives back, as the game reads it at the next start. */
std::string copiedText( const std::string& copy, const lang::Array<unsigned char>& key )
{
	io::ByteArrayInputStream in( copy.data(), static_cast<int>(copy.size()) );
	ContentFile content( in, key, lua::LuaSandbox::MAX_TEXT_BYTES );
	const lang::Array<char> text = content.text();
	return std::string( text.begin(), text.size() );
}

void checkOutcome( GameTestBed& bed, int status )
{
	const lang::Array<char> levelText = bed.game->levelText();
	const std::string text( levelText.begin(), levelText.size() );
	bool copied = false;
	const std::string copy = readFileBytes( bed.folder.file(std::string(GameLua::LEVEL_COPY_FOLDER) + "/" + DATE + ".lua"), &copied );
	if ( status == -1 )
	{
		if ( copied || !text.empty() )
			fault( "a failed download left a level text or a copy" );
	}
	else if ( status == 3 )
	{
		const bool playable = levelCheckPasses( text );
		if ( copied != playable )
			fault( copied ? "a level the game's level check refuses was kept" : "a level the game would play was not kept" );
		if ( !copied )
			return;
		try
		{
			if ( copiedText(copy, bed.game->contentKey()) != text )
				fault( "the copy gives another text than the download" );
		}
		catch ( const lang::Throwable& )
		{
			fault( "the copy of a level that loaded does not read" );
		}
	}
	else
	{
		fault( "the download ended with a status of neither success nor failure" );
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	if ( size < 1 || size > (1u << 20) )
		return 0;
	const std::string input( reinterpret_cast<const char*>(data) + 1, size - 1 );
	const size_t split = input.find( SEPARATOR );
	std::string serviceReply = input.substr( 0, split );
	std::string levelReply = split == std::string::npos ? std::string() : input.substr( split + SEPARATOR.size() );
	if ( serviceReply.find("://") != std::string::npos )
		return 0;

	GameTestBed bed;
	bed.make();
	addLevelCheck( bed );
	if ( data[0] & 1 )
		levelReply = withEncipheredBody( levelReply, bed.game->contentKey() );
	ReplyServer server;
	replaceAll( serviceReply, "LEVEL", server.url(LEVEL_PATH + ".bin") );
	server.start( withLength(serviceReply), withLength(levelReply) );

	const std::string start = "levelURLbase = '" + server.url( "/q?" ) + "'\nloadLevelFile('nowhere', '" + DATE + "')\n";
	bed.run( start.c_str() );
	const int status = outcome( bed.game );
	bed.game->stopLevelDownload();
	checkOutcome( bed, status );
	return 0;
}
