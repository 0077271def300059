/*
 * Tests the game object's Lua file handling through a ContentTestBed: enciphered save files, table
 * files read from enciphered 7z archives, the main script, and scripts loaded into objects. Each
 * test builds files in the bed's folder, then drives the game through direct calls or Lua run by
 * bed.run. It checks the resulting tables, the files on disk and, where a session is started, the
 * GameAnalytics log. Loads that fail must leave a readable state behind: an empty or partial
 * table, old values kept, and any unreadable save moved to a ".unreadable" name so the next save
 * starts fresh. File names are checked against folding out of their folder, and sizes are refused
 * before any byte is read.
 */
#include "BusyMachine.h"
#include "ContentTestBed.h"
#include "CostlyTexts.h"
#include "ErrorText.h"
#include <ContentFile.h>
#include <GameAnalytics.h>
#include <io/IOException.h>
#include <lua/LuaException.h>
#include <lua/LuaSandbox.h>
#include <algorithm>
#include <string.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>


// Save files, table files, the main script and the small file functions of the game object.


namespace
{


// Key given to GameAnalytics::startSession just before a load whose "Load failed" or "Reason"
// events the test then looks for in GameAnalytics::LOG_FILE.
const char* const ANALYTICS_KEY = "K3Y0NLYF0RTESTS12345";


} // namespace


TEST( GameLuaFilesTest, ASavedTableLoadsBackWithItsValues )
{
	ContentTestBed bed;
	bed.run( "settings = {volume = 0.5, name = 'Ann', audioEnabled = true, sub = {a = 1, b = 'two'}}\n"
		"saveLuaFile('settings.lua', 'settings', true)" );
	std::string stored = bed.read( "settings.lua" );
	// A saved file is a whole number of 16-byte cipher blocks, and the clear text must not appear
	// in it.
	EXPECT_EQ( 0u, stored.size() % 16 );
	EXPECT_EQ( std::string::npos, stored.find("Ann") ) << "save files are stored enciphered";

	lua::LuaTable loaded = bed.game->loadPersistentFile( "settings.lua" );
	EXPECT_EQ( 0.5f, loaded.getNumber("volume") );
	EXPECT_EQ( "Ann", std::string(loaded.getString("name").c_str()) );
	EXPECT_TRUE( loaded.getBoolean("audioEnabled") );
	EXPECT_EQ( 1.f, loaded.getTable("sub").getNumber("a") );
	EXPECT_EQ( "two", std::string(loaded.getTable("sub").getString("b").c_str()) );
}

TEST( GameLuaFilesTest, SaveFilesThatDoNotLoadGiveAnEmptyOrPartTableAndAreKeptAside )
{
	struct Case
	{
		const char*	name;
		const char*	text;
		// Forms 1 and 2 both go through writeSaveFile; its third argument chooses the save key
		// (true) or the content key (false), so form 2 is well formed but enciphered for the wrong
		// reader.
		int			form;			// 0 missing, 1 save key, 2 content key, 3 plain, 4 empty
		// A run-time error keeps what ran before it: "a = 1" sets one entry before the failing
		// line, while a syntax error runs nothing and leaves zero.
		int			entries;		// what the loaded table holds
		bool		keptAside;
		// Files that never reach the interpreter (missing, empty, wrong key, plain text) record no
		// event; only chunks that compile or run and then fail do.
		bool		event;			// "Load failed" recorded
	};
	// The last two cases build strings by doubling: 23 doublings of one byte give 2^23 bytes (8
	// MB), and 19 give 512 KB, compared 1e7 times, so the sandbox's memory and instruction limits
	// must stop them.
	const Case cases[] =
	{
		{"missing", "", 0, 0, false, false},
		{"empty file", "", 4, 0, true, false},
		{"other key", "a = 1\n", 2, 0, true, false},
		{"plain text", "a = 1\nb = 2\n", 3, 0, true, false},
		{"syntax error on line 2", "a = 1\nb = = 2\n", 1, 0, true, true},
		{"run-time error", "a = 1\nb = nil + 1\nc = 3\n", 1, 1, true, true},
		{"precompiled chunk", "\x1bLua\x51", 1, 0, true, true},
		{"endless loop", "a = 1\nwhile true do end\n", 1, 1, true, true},
		{"string of 8 MB", "a = 1\nlocal s = '\\0' for i = 1, 23 do s = s .. s end\n", 1, 1, true, true},
		{"slow comparisons", "a = 1\nlocal s = '\\0' for i = 1, 19 do s = s .. s end for i = 1, 1e7 do if s < s then end end\n", 1, 1, true, true},
	};
	for ( const Case& c : cases )
	{
		ContentTestBed bed;
		if ( c.form == 1 || c.form == 2 )
			bed.writeSaveFile( "highscores.lua", c.text, c.form == 1 );
		else if ( c.form == 3 || c.form == 4 )
			bed.folder.write( "highscores.lua", c.text );
		// Read before loading, so the kept-aside copy can be compared byte for byte with what was
		// there.
		const std::string before = bed.read( "highscores.lua" );

		GameAnalytics::startSession( ANALYTICS_KEY );
		lua::LuaTable loaded = bed.game->loadPersistentFile( "highscores.lua" );
		GameAnalytics::startSession( "" );
		const std::string events = bed.read( GameAnalytics::LOG_FILE );
		// The event's presence must match the case exactly, so a clean or missing file that logs a
		// failure also fails the test.
		EXPECT_EQ( c.event, events.find("\"event\":\"Load failed\"") != std::string::npos ) << c.name << ": " << events;
		if ( c.event )
		{
			EXPECT_NE( std::string::npos, events.find("\"Filename\":\"highscores.lua\"") ) << events;
			EXPECT_NE( std::string::npos, events.find("\"Reason\":\"") ) << events;
		}
		EXPECT_EQ( c.entries, loaded.size() ) << c.name;
		if ( c.entries > 0 )
		{
			EXPECT_EQ( 1.f, loaded.getNumber("a") ) << c.name;
		}

		// Only a missing file is left without a kept copy; every file that exists but does not
		// load is moved aside.
		EXPECT_EQ( c.keptAside, bed.exists("highscores.lua.unreadable") ) << c.name;
		if ( c.keptAside )
		{
			EXPECT_EQ( before, bed.read("highscores.lua.unreadable") ) << c.name;
			// The next save starts a new file and leaves the kept one alone.
			bed.run( "highscores = {best = 10}; saveLuaFile('highscores.lua', 'highscores', true)" );
			// The earlier kept copy is compared again after the save, so a save that overwrote or
			// renamed it would show here.
			EXPECT_EQ( before, bed.read("highscores.lua.unreadable") ) << c.name;
			EXPECT_EQ( 10.f, bed.game->loadPersistentFile("highscores.lua").getNumber("best") ) << c.name;
		}
	}
}

TEST( GameLuaFilesTest, TheSavesOfOneStartShareOneBudget )
{
	// Two saves that loop for ever, counting their rounds of four instructions, around an
	// honest one: together they may run no more than one save could alone, and leave the
	// honest one enough to read.
	ContentTestBed bed;
	// costlyText builds the script text named by its second argument in the bed's folder; both
	// looping saves use the same text.
	const std::string counting = costlyText( bed.folder, "counting-save" );
	bed.writeSaveFile( "highscores.lua", counting );
	bed.writeSaveFile( "settings.lua", "volume = 0.5\n" );
	bed.writeSaveFile( "levelStarLimits.lua", counting );
	// make starts a new game, which loads all three saves during one start.
	bed.make();

	EXPECT_EQ( 0.5f, bed.game->getTable("settings").getNumber("volume") );
	EXPECT_FALSE( bed.exists("settings.lua.unreadable") );
	EXPECT_TRUE( bed.exists("highscores.lua.unreadable") );
	EXPECT_TRUE( bed.exists("levelStarLimits.lua.unreadable") );
	// levelStarLimits.lua loads into the table levelStarTable, so the two rounds counts come from
	// the two looping saves.
	const double rounds = bed.game->getTable( "highscores" ).getNumber( "n" ) + bed.game->getTable( "levelStarTable" ).getNumber( "n" );
	EXPECT_GT( rounds, 0. );
	// Each round costs four instructions, so four times the summed rounds bounds the instructions
	// both saves used; it must fit one default budget, not one per save.
	EXPECT_LE( 4 * rounds, double(lua::LuaSandbox::DEFAULT_INSTRUCTION_LIMIT) );
}

TEST( GameLuaFilesTest, ALongCostlySaveLeavesTheSavesAfterItAndTheNextStartTheirSettings )
{
	// A cheap endless loop behind a comment long enough to be given all that the saves
	// share: the honest saves after it still read, and so does the next start.
	ContentTestBed bed;
	bed.writeSaveFile( "highscores.lua", costlyText(bed.folder, "padded-loop-save") );
	bed.writeSaveFile( "settings.lua", "volume = 0.5\naudioEnabled = false\n" );
	bed.writeSaveFile( "levelStarLimits.lua", "level1 = {1000, 2000, 3000}\n" );
	// the bed's first game, which read no settings, writes none as it goes
	bed.run( "settings = nil" );
	bed.make();

	EXPECT_TRUE( bed.exists("highscores.lua.unreadable") );
	EXPECT_FALSE( bed.exists("settings.lua.unreadable") );
	EXPECT_FALSE( bed.exists("levelStarLimits.lua.unreadable") );
	EXPECT_EQ( 0.5f, bed.game->getTable("settings").getNumber("volume") );
	// The honest saves after the costly one still load whole, down to the third star limit of
	// level1.
	EXPECT_EQ( 3000.f, bed.game->getTable("levelStarTable").getTable("level1").getNumber(3) );

	// Dropping the game and making a new one reads the files again, so any change the first start
	// made to the honest saves would show here.
	bed.game = nullptr;
	bed.make();
	EXPECT_EQ( 0.5f, bed.game->getTable("settings").getNumber("volume") );
	EXPECT_FALSE( bed.game->getTable("settings").getBoolean("audioEnabled") );
	EXPECT_EQ( 3000.f, bed.game->getTable("levelStarTable").getTable("level1").getNumber(3) );
}

TEST( GameLuaFilesTest, AnHonestSaveAtTheSizeLimitReadsOnABusyMachine )
{
	ContentTestBed bed;
	bed.writeSaveFile( "highscores.lua", costlyText(bed.folder, "honest-save-1mb") );
	bed.writeSaveFile( "settings.lua", "volume = 0.5\n" );
	{
		// The busy machine lives only for this block, so only the load in make runs under its
		// load.
		BusyMachine busy;
		bed.make();
	}
	EXPECT_FALSE( bed.exists("highscores.lua.unreadable") );
	lua::LuaTable packs = bed.game->getTable( "highscores" ).getTable( "highscores" );
	EXPECT_EQ( 2.f, packs.getTable(1).getTable(3).getNumber("stars") );
	// Pack 22 is the last list in the file, so reading it shows that the load was not cut off
	// before the end.
	EXPECT_EQ( 1.f, packs.getTable(22).getTable(2).getNumber("stars") ) << "the last list";
	EXPECT_EQ( 0.5f, bed.game->getTable("settings").getNumber("volume") );
}

TEST( GameLuaFilesTest, AFileKeptAsideBeforeIsNotReplacedByTheNextOne )
{
	ContentTestBed bed;
	bed.folder.write( "settings.lua", "first unreadable text" );
	bed.game->loadPersistentFile( "settings.lua" );
	bed.folder.write( "settings.lua", "second unreadable text" );
	bed.game->loadPersistentFile( "settings.lua" );
	EXPECT_EQ( "first unreadable text", bed.read("settings.lua.unreadable") );
	// A second unreadable file is kept under ".unreadable.2" rather than replacing the first.
	EXPECT_EQ( "second unreadable text", bed.read("settings.lua.unreadable.2") );
}

TEST( GameLuaFilesTest, SavingANameThatIsNoTableLeavesTheFileAlone )
{
	ContentTestBed bed;
	bed.run( "levelStarTable = {a = 1}; saveLuaFile('levelStarLimits.lua', 'levelStarTable', true)" );
	const std::string before = bed.read( "levelStarLimits.lua" );
	// A number under the name, and a name with no value, are both refused without touching the
	// file written before.
	bed.run( "levelStarTable = 5; saveLuaFile('levelStarLimits.lua', 'levelStarTable', true)\n"
		"saveLuaFile('levelStarLimits.lua', 'nothingHere', true)" );
	EXPECT_EQ( before, bed.read("levelStarLimits.lua") );
}

TEST( GameLuaFilesTest, ATableThatCannotBeWrittenLeavesTheSavedFileAsItWas )
{
	ContentTestBed bed;
	bed.run( "settings = {a = 1}; saveLuaFile('settings.lua', 'settings', true); saveLuaFile('plain.lua', 'settings', false)" );
	const std::string saved = bed.read( "settings.lua" );
	const std::string plain = bed.read( "plain.lua" );
	// A plain save writes the table as Lua text, here the single entry followed by a newline.
	EXPECT_EQ( "a = 1\n", plain );

	// A function value has no text form, so both the enciphered and the plain save must fail.
	bed.run( "settings.f = function() end" );
	// thrownMessage gives "(no exception)" when the call throws nothing, so each check asks for a
	// real LuaException.
	EXPECT_NE( "(no exception)", thrownMessage<lua::LuaException>( [&]() {bed.run("saveLuaFile('settings.lua', 'settings', true)");} ) );
	EXPECT_NE( "(no exception)", thrownMessage<lua::LuaException>( [&]() {bed.run("saveLuaFile('plain.lua', 'settings', false)");} ) );
	EXPECT_EQ( saved, bed.read("settings.lua") );
	EXPECT_EQ( plain, bed.read("plain.lua") );
	// The old save still loads, showing that the failed write left it whole.
	EXPECT_EQ( 1.f, bed.game->loadPersistentFile("settings.lua").getNumber("a") );
}

TEST( GameLuaFilesTest, ASaveOfTablesSharedOverAndOverFailsClearlyAndKeepsTheFile )
{
	// Each line shares the table before it twice: the save loads at once, but its text
	// doubles with every line when it is written.
	std::string text = "a0 = {}\n";
	// Builds a1 to a24, each holding two references to the one before; a24 alone expands to 2^24
	// empty tables when written, far beyond 1048576 bytes of text.
	for ( int i = 1; i < 25; ++i )
		text += "a" + std::to_string( i ) + " = {a" + std::to_string( i - 1 ) + ", a" + std::to_string( i - 1 ) + "}\n";
	ContentTestBed bed;
	bed.writeSaveFile( "settings.lua", text );
	const std::string before = bed.read( "settings.lua" );
	// The loaded table is made the global settings, so the save below writes the doubled table.
	bed.game->setTable( "settings", bed.game->loadPersistentFile("settings.lua") );

	const std::string error = thrownMessage<lua::LuaException>( [&]() {bed.run("saveLuaFile('settings.lua', 'settings', true)");} );
	EXPECT_NE( std::string::npos, error.find("Cannot write Lua table text longer than 1048576 bytes") ) << error;
	// The text limit is checked before the file is replaced, so the earlier save is kept.
	EXPECT_EQ( before, bed.read("settings.lua") );
}

TEST( GameLuaFilesTest, ScriptNamesCannotLeaveTheirFolder )
{
	struct Case { const char* call; const char* error; };
	// Enciphered saves name the application data folder in their error, and plain saves the data
	// folder.
	const Case cases[] =
	{
		{"saveLuaFile('../escaped.lua', 'settings', true)", "Invalid application data file name: ../escaped.lua"},
		{"saveLuaFile('../escaped.lua', 'settings', false)", "Invalid data file name: ../escaped.lua"},
		{"saveLuaFile('a/../../escaped.lua', 'settings', false)", "Invalid data file name: a/../../escaped.lua"},
		{"saveLevel('..\\\\escaped')", "Invalid data file name: ..\\escaped.lua"},
	};
	ContentTestBed bed;
	bed.run( "settings = {a = 1}" );
	for ( const Case& c : cases )
	{
		std::string error = thrownMessage<lua::LuaException>( [&]() {bed.run(c.call);} );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << c.call << "\n" << error;
	}
	// "sub/../level" folds to "level" inside the folder, so it is accepted.
	bed.run( "saveLuaFile('inside.lua', 'settings', false); saveLevel('sub/../level')" );
	EXPECT_TRUE( bed.exists("inside.lua") );
	EXPECT_TRUE( bed.exists("level.lua") );
}

TEST( GameLuaFilesTest, NamesThatFoldOutOfTheDataFolderAreRefused )
{
	// Folding takes "x../" as a parent step, and the joined path is folded again.
	ContentTestBed bed;
	// Data names now resolve under "data", so one parent step from there reaches the bed's folder.
	bed.app.setDataPath( "data" );
	ASSERT_EQ( 0, mkdir(bed.folder.file("data").c_str(), 0700) );
	bed.pack( "outside.lua", "theme = 'outside'\n" );
	bed.run( "settings = {a = 1}" );
	struct Case { const char* call; const char* error; };
	const Case cases[] =
	{
		{"saveLuaFile('x../escaped.lua', 'settings', false)", "Invalid data file name: x../escaped.lua"},
		{"saveLuaFile('a../a../a../a../tmp/e.lua', 'settings', false)", "Invalid data file name: a../a../a../a../tmp/e.lua"},
		{"saveLevel('x../escaped')", "Invalid data file name: x../escaped.lua"},
	};
	for ( const Case& c : cases )
	{
		std::string error = thrownMessage<lua::LuaException>( [&]() {bed.run(c.call);} );
		EXPECT_NE( std::string::npos, error.find(c.error) ) << c.call << "\n" << error;
	}
	EXPECT_FALSE( bed.exists("escaped.lua") );

	bed.run( "loadLevelFile('x../outside', 'none')" );
	// A level name that folds outside is not read, and the load status is -1.
	EXPECT_EQ( -1, bed.game->loadStatus() );
	bed.run( "loadLevelEditor('x../outside')" );
	EXPECT_EQ( "", bed.text(bed.game->levelText()) );

	// Scripts and tables load by name from the data folder only.
	for ( const char* name : {"../outside.lua", "x../outside.lua"} )
	{
		// Each of the four loading paths is tried on the outside file; the flag is set if any of
		// them defined a table, an object or the file's global theme.
		EXPECT_FALSE( bed.game->checkForLuaFile(name) ) << name;
		bed.game->loadLuaFile( name, "loadedTable" );
		bed.game->loadLuaFile( name, "" );
		const std::string call = std::string( "holder = {} loadLuaFileToObject('" ) + name + "', holder, 'object')\n"
			"outsideReached = loadedTable ~= nil or holder.object ~= nil or theme ~= nil";
		bed.run( call.c_str() );
		EXPECT_FALSE( bed.game->getBoolean("outsideReached") ) << name;
	}
	bed.pack( "data/inside.lua", "theme = 'inside'\n" );
	// "x../data/" steps out of data and back into it, so the name folds to data/inside.lua and is
	// found.
	EXPECT_TRUE( bed.game->checkForLuaFile("x../data/inside.lua") );
	bed.game->loadLuaFile( "inside.lua", "loadedTable" );
	EXPECT_EQ( "inside", std::string(bed.game->getTable("loadedTable").getString("theme").c_str()) );

	// A name that folds back into the folder is still a name of the folder.
	bed.run( "saveLuaFile('x../data/inside.lua', 'settings', false)" );
	EXPECT_TRUE( bed.exists("data/inside.lua") );
}

namespace
{


/** A file of zero bytes of a given size that counts the bytes read from it. */
class ZeroFile :
	public io::InputStream
{
public:
	// Serves size zero bytes in total; m_read counts what callers took, so the test can prove
	// nothing was read.
	explicit ZeroFile( int size ) : m_size( size ) {}

	int		read( void* data, int size ) override
	{
		// Never hands out more than remains, and returns 0 once all size bytes are read.
		const int count = std::min( size, m_size - m_read );
		memset( data, 0, count );
		m_read += count;
		return count;
	}
	// Refuses every seek, so a reader can only learn the size from available().
	bool			seek( int, SeekMode ) override	{return false;}
	int				available() const override		{return m_size - m_read;}
	// The name that the size error must quote.
	lang::String	toString() const override		{return "huge.lua";}
	int				bytesRead() const				{return m_read;}

private:
	int		m_size;
	int		m_read = 0;
};


} // namespace


TEST( GameLuaFilesTest, AFileLargerThanItsTextCanNeedIsRefusedBeforeItIsRead )
{
	// Both limits are derived from the largest text the sandbox accepts.
	const int text = lua::LuaSandbox::MAX_TEXT_BYTES;
	const int levelLimit = ContentFile::maxFileSizeForText( text );
	const int saveLimit = ContentFile::cipheredSize( text );
	// A stored text of the largest size, after the signature header and before the largest header, enciphered.
	EXPECT_EQ( (text + 32 + 65536) / 16 * 16 + 16, levelLimit );
	// A save is its text plus one 16-byte block.
	EXPECT_EQ( text + 16, saveLimit );

	// An empty key is enough, since every file read here fails before deciphering matters.
	const lang::Array<unsigned char> key;
	struct Case { const char* name; int limit; std::function<void( ZeroFile& )> read; };
	const Case cases[] =
	{
		{"level", levelLimit, [&]( ZeroFile& in ) {ContentFile content( in, key, text );}},
		{"save", saveLimit, []( ZeroFile& in ) {ContentFile::readAll( in, ContentFile::cipheredSize(lua::LuaSandbox::MAX_TEXT_BYTES) );}},
		{"script", ContentFile::MAX_FILE_SIZE, [&]( ZeroFile& in ) {ContentFile content( in, key );}},
	};
	for ( const Case& c : cases )
	{
		// One byte over the limit must be refused before a single byte is read.
		ZeroFile above( c.limit + 1 );
		const std::string message = thrownMessage<io::IOException>( [&]() {c.read( above );} );
		EXPECT_EQ( 0, above.bytesRead() ) << c.name;
		EXPECT_EQ( "Content file huge.lua is larger than " + std::to_string(c.limit) + " bytes", message ) << c.name;

		// A file of the limit is read (and then fails as the zeros it is).
		ZeroFile at( c.limit );
		try
		{
			c.read( at );
		}
		catch ( const lang::Throwable& )
		{
		}
		EXPECT_EQ( c.limit, at.bytesRead() ) << c.name;
	}
}

// The other side of the size bounds: the largest texts they are made for read whole, a save
// enciphered and a level's text stored unpacked in its archive (its largest form).
TEST( GameLuaFilesTest, TheLargestTextsOfASaveAndALevelRead )
{
	const int text = lua::LuaSandbox::MAX_TEXT_BYTES;
	// Everything after "--" is one Lua comment, so the text is exactly MAX_TEXT_BYTES long and
	// still sets a to 1.
	std::string largest = "a = 1\n--";
	largest.append( text - largest.size(), 'x' );
	ContentTestBed bed;

	bed.writeSaveFile( "highscores.lua", largest );
	ASSERT_EQ( ContentFile::cipheredSize(text), (int)bed.read("highscores.lua").size() );
	lua::LuaTable loaded = bed.game->loadPersistentFile( "highscores.lua" );
	EXPECT_EQ( 1.f, loaded.getNumber("a") );
	EXPECT_FALSE( bed.exists("highscores.lua.unreadable") );

	bed.folder.write( "level.lua", largest );
	// -mx0 stores the file without compression, so the archive is larger than the text itself.
	const std::string store = "cd " + quoted(bed.folder.path()) + " && 7z a -t7z -mx0 -bd -bso0 -bsp0 level.7z level.lua";
	ASSERT_EQ( 0, system(store.c_str()) );
	bed.encipher( "level.7z", "level-content.lua" );
	// The enciphered archive is bigger than the text, which is why the level limit leaves room for
	// headers.
	ASSERT_GT( (int)bed.read("level-content.lua").size(), text );
	io::FileInputStream in( bed.folder.file("level-content.lua").c_str() );
	ContentFile content( in, bed.game->contentKey(), text );
	EXPECT_TRUE( largest == bed.text(content.text()) );
}

TEST( GameLuaFilesTest, ASaveThatIsThereButCannotBeReadIsKeptAside )
{
	// Only a missing file means that there is no save yet.
	struct Case { const char* name; std::function<void( ContentTestBed& )> make; };
	const Case cases[] =
	{
		{"larger than a content file may be", []( ContentTestBed& bed ) {
			bed.folder.write( "highscores.lua", "" );
			// truncate lengthens the empty file to one byte past MAX_FILE_SIZE without writing its
			// bytes.
			ASSERT_EQ( 0, truncate(bed.folder.file("highscores.lua").c_str(), ContentFile::MAX_FILE_SIZE + 1) );
		}},
		{"a folder", []( ContentTestBed& bed ) {
			ASSERT_EQ( 0, mkdir(bed.folder.file("highscores.lua").c_str(), 0700) );
		}},
		// Opening a pipe would wait for a writer for ever, at start-up.
		{"a pipe", []( ContentTestBed& bed ) {
			ASSERT_EQ( 0, mkfifo(bed.folder.file("highscores.lua").c_str(), 0600) );
		}},
		// A link is not followed: the save would be read from, and written to, elsewhere.
		{"a link to a save elsewhere", []( ContentTestBed& bed ) {
			bed.writeSaveFile( "elsewhere.lua", "best = 5\n" );
			// highscores.lua becomes a link to a valid save, which must still be treated as
			// unreadable.
			ASSERT_EQ( 0, symlink(bed.folder.file("elsewhere.lua").c_str(), bed.folder.file("highscores.lua").c_str()) );
		}},
	};
	for ( const Case& c : cases )
	{
		ContentTestBed bed;
		c.make( bed );
		EXPECT_EQ( 0, bed.game->loadPersistentFile("highscores.lua").size() ) << c.name;
		struct stat kept;
		// lstat finds the kept name itself, whether it is a file, folder, pipe or link.
		EXPECT_EQ( 0, lstat(bed.folder.file("highscores.lua.unreadable").c_str(), &kept) ) << c.name;

		bed.run( "highscores = {best = 10}; saveLuaFile('highscores.lua', 'highscores', true)" );
		EXPECT_EQ( 10.f, bed.game->loadPersistentFile("highscores.lua").getNumber("best") ) << c.name;
		if ( bed.exists("elsewhere.lua") )
		{
			// Writing the new save through the link would have changed elsewhere.lua.
			EXPECT_EQ( 5.f, bed.game->loadPersistentFile("elsewhere.lua").getNumber("best") ) << "the link's target stays as it was";
		}
	}
}

TEST( GameLuaFilesTest, TableFilesLoadFromTheFirstEntryAndKeepOldValuesOnFailure )
{
	ContentTestBed bed;
	bed.folder.write( "first.lua", "value = 'first'\n" );
	bed.folder.write( "second.lua", "value = 'second'\n" );
	// The archive holds two entries, and a table file is read from its first.
	bed.archive( "two.7z", "first.lua second.lua" );
	bed.encipher( "two.7z", "two.lua" );
	// The file sets a global and then fails at run time.
	bed.pack( "failing.lua", "global = 'set'\nlocal x = nil + 1\n" );

	bed.game->loadLuaFile( "two.lua", "fromTwo" );
	EXPECT_EQ( "first", std::string(bed.game->getTable("fromTwo").getString("value").c_str()) );

	bed.run( "previous = {kept = true}" );
	GameAnalytics::startSession( ANALYTICS_KEY );
	// Loaded into a named table, the failing file leaves the old table in place and does not set
	// the global.
	bed.game->loadLuaFile( "failing.lua", "previous" );
	GameAnalytics::startSession( "" );
	EXPECT_NE( std::string::npos, bed.read(GameAnalytics::LOG_FILE).find("\"Filename\":\"failing.lua\"") );
	EXPECT_TRUE( bed.game->getTable("previous").getBoolean("kept") );
	EXPECT_FALSE( bed.game->isString("global") );

	// With an empty table name the file runs among the globals, so what it set before the error
	// stays.
	bed.game->loadLuaFile( "failing.lua", "" );
	EXPECT_EQ( "set", std::string(bed.game->getString("global").c_str()) );
}

TEST( GameLuaFilesTest, ContentFilesThatAreNotWhole )
{
	struct Case { const char* name; const char* expectedLine; };
	const Case cases[] =
	{
		{"empty-archive.lua", "EXCEPTION: Entry index out of bounds! (index: 0, size: 0)\n"},
		{"not-7z.lua", "EXCEPTION: Error opening 7zip file."},
		{"plain-7z.lua", "EXCEPTION: \n"},
		{"plain-text.lua", "EXCEPTION: \n"},
		{"missing.lua", "EXCEPTION: Failed to open "},
	};
	ContentTestBed bed;
	bed.folder.write( "only.lua", "x = 1\n" );
	bed.archive( "empty.7z", "only.lua" );
	// Deleting the only entry leaves an archive with no entries.
	ASSERT_EQ( 0, system(("cd " + quoted(bed.folder.path()) + " && 7z d -bd -bso0 -bsp0 empty.7z only.lua").c_str()) );
	bed.encipher( "empty.7z", "empty-archive.lua" );
	bed.encipher( "only.lua", "not-7z.lua" );
	bed.archive( "plain-7z.lua", "only.lua" );
	bed.folder.write( "plain-text.lua", "x = 1\n" );

	for ( const Case& c : cases )
	{
		testing::internal::CaptureStdout();
		bed.game->loadLuaFile( c.name, "t" );
		std::string out = testing::internal::GetCapturedStdout();
		EXPECT_EQ( 0u, out.find(c.expectedLine) ) << c.name << " printed " << out;
		// None of these files may leave a table t behind.
		EXPECT_FALSE( bed.game->isTable("t") ) << c.name;
	}
	// Existence is all that the check looks at.
	EXPECT_TRUE( bed.game->checkForLuaFile("plain-text.lua") );
	EXPECT_FALSE( bed.game->checkForLuaFile("missing.lua") );
}

TEST( GameLuaFilesTest, TheMainScriptRunsAndCallsUpdateValues )
{
	ContentTestBed bed;
	bed.pack( "gamelogic.lua", "started = true\nfunction updateValues() valuesUpdated = true end\n" );
	bed.pack( "broken.lua", "started = true\n" );

	testing::internal::CaptureStdout();
	GameAnalytics::startSession( ANALYTICS_KEY );
	// broken.lua runs but defines no updateValues, so loading fails after the script has already
	// set started.
	bed.game->compile( bed.folder.file("broken.lua").c_str() );
	GameAnalytics::startSession( "" );
	std::string out = testing::internal::GetCapturedStdout();
	EXPECT_EQ( 0u, out.find("EXCEPTION: ") ) << out;
	EXPECT_NE( std::string::npos, bed.read(GameAnalytics::LOG_FILE).find("\"event\":\"Loading gamelogic failed\",\"params\":{\"Reason\":") );
	EXPECT_TRUE( bed.game->getBoolean("started") );
	// The failed load leaves scriptsLoaded false.
	EXPECT_FALSE( bed.game->scriptsLoaded() );

	// The second compile succeeds and calls updateValues.
	bed.game->compile( bed.folder.file("gamelogic.lua").c_str() );
	EXPECT_TRUE( bed.game->getBoolean("valuesUpdated") );
	EXPECT_TRUE( bed.game->scriptsLoaded() );
}

TEST( GameLuaFilesTest, AFileRunsAsAnObjectThatReachesTheGame )
{
	ContentTestBed bed;
	// Inside the object the file's globals are its own, and the game's globals are reached through
	// gamelua.
	bed.pack( "menu.lua", "title = 'Menu'\nfunction open() gamelua.opened = title end\n" );
	bed.run( "menus = {}\nloadLuaFileToObject('menu.lua', menus, 'main')\nmenus.main.open()" );
	EXPECT_EQ( "Menu", std::string(bed.game->getString("opened").c_str()) );
	// The object holds a reference to itself as this and to the globals as _G.
	bed.run( "_G.assert(menus.main.this == menus.main and menus.main._G ~= nil)" );

	// A missing file sets no object under the name.
	bed.run( "loadLuaFileToObject('missing.lua', menus, 'other')" );
	bed.run( "_G.assert(menus.other == nil)" );
	// The object name must be a string; a number is refused with a type error on argument 3.
	std::string error = thrownMessage<lua::LuaException>( [&]() {bed.run("loadLuaFileToObject('menu.lua', menus, 3)");} );
	EXPECT_NE( std::string::npos, error.find("Excepted type STRING at stack position 3 but found NUMBER") ) << error;
}

TEST( GameLuaFilesTest, SmallFileFunctions )
{
	ContentTestBed bed;
	// Passes only if none of these calls raises a Lua error: checkDirectory returns false for ''
	// and '.', and print is given text with percent signs and braces.
	bed.run( "createDirectory('x'); _G.assert(checkDirectory('') == false); _G.assert(checkDirectory('.') == false)\n"
		"print('100% {0} %s'); printGlobals()" );
}
