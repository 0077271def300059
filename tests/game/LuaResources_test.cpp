/*
 * Tests the Lua "res" binding on a 128x128 sprite scene. The fixture writes an image plus sheet,
 * composite, font and text containers into a temporary folder, then loads them through script
 * calls, so every test starts with the same loaded content. Each case runs a Lua snippet and
 * checks one of three things: what was drawn, the first line of the raised LuaException, or the
 * values the script left in the globals a to d. OpenAL is pointed at its null driver before any
 * audio object exists, so the audio cases need no device.
 */
#include <game/LuaResources.h>
#include <gr/Context.h>
#include <gr/RenderState2D.h>
#include <lua/LuaException.h>
#include <lua/LuaState.h>
#include <ErrorText.h>
#include <SpriteScene.h>
#include <StringText.h>
#include <WavBytes.h>
#include <stdlib.h>

using namespace colours;

namespace
{
	// setenv runs during static initialisation of this constant, before any test body can open an
	// audio output. The fixture checks the result so that a failed setenv shows up as a test
	// failure.
	const bool SILENT_DRIVER = setenv( "ALSOFT_DRIVERS", "null", 1 ) == 0 && setenv( "ALSOFT_CONF", "/dev/null", 1 ) == 0;

	/**
	 * Scripts driving "res" over the test context. Content: sheet S (red 16x8
	 * pivot (4, 2), green 8x8, blue c 40x30 pivot (10, 25)), composite set C
	 * (box: red at (0, 0), green at (20, 0)), font F (A red 10x8 baseline 6,
	 * tracking 2) and text table T (HI = "AA").
	 */
	class ScriptResources : public SpriteScene
	{
	protected:
		// Owns the interpreter that the binding registers its "res" table into.
		lang::Ptr<lua::LuaState>			state;
		lang::Ptr<game::LuaResources>		res;

		ScriptResources() :
			SpriteScene( 128, 128 ),
			state( new lua::LuaState )
		{
			EXPECT_TRUE( SILENT_DRIVER );
			// Built in the body rather than the initialiser list because it needs both state and
			// the SpriteScene's context.
			res = new game::LuaResources( state, context() );
			// Every relative container name below, such as 'S.qo3d', resolves inside the temporary
			// folder.
			res->setPath( folder.path().c_str() );
			// Each blank-separated entry paints one x,y,w,h rectangle in an RGBA colour. The three
			// entries are the red, green and blue regions that the sheet records cut out.
			png( "s.png", 64, 64, "0,0,16,8,FF0000FF 16,0,8,8,00FF00FF 0,16,40,30,0000FFFF" );
			// Records are name, x, y, width, height, pivot x, pivot y. For example, red takes the
			// 16x8 region at the origin with its pivot at (4, 2).
			sheet( "S.qo3d", "s.png", "red 0 0 16 8 4 2\ngreen 16 0 8 8 0 0\nc 0 16 40 30 10 25\n" );
			// The red entry sits at (4, 2), red's own pivot, so its top-left lands at (0, 0).
			// Green at 20 then makes the composite 28 wide, as getCompoSpriteBounds reports.
			compo( "C.qo3d", "box red 4 2\nbox green 20 0\n" );
			// Glyph A is 10x8 with baseline 6, so ascent is 6 and descent is 8 - 6 = 2. With
			// tracking 2, "AA" is 10 + 2 + 10 = 22 wide.
			font( "F.qo3d", "s.png", "A 0 0 10 8 6\n", "--tracking 2 --leading 3" );
			folder.write( "en.txt", "HI = AA\n" );
			// runQo3d returns the tool's exit status, so 0 means T.qo3d was written.
			EXPECT_EQ( 0, runQo3d("text " + quoted(folder.file("T.qo3d")) + " en_EN=" + quoted(folder.file("en.txt"))) );
			// useFont takes the key 'F', not the file name. loadLocale must run before T's strings
			// resolve, because en_EN is the current locale but is not loaded until this call.
			run( "res.createSpriteSheet('S.qo3d') res.createCompoSpriteSet('C.qo3d') res.createBitmapFont('F.qo3d')"
				" res.useFont('F') res.createTextGroupSet('T.qo3d') res.loadLocale('T', 'en_EN')" );
		}

		~ScriptResources()
		{
			// Drops the binding explicitly inside the destructor body, so it goes while the
			// interpreter it registered into still exists.
			res = nullptr;
		}

		void run( const std::string& text )
		{
			// The chunk name "test.lua" is what appears in the call-stack text that the Errors
			// test compares whole.
			state->compile( text.c_str(), (int)text.size(), "test.lua", nullptr );
		}

		/** The first line of the error a script raises, or "(no exception)". */
		std::string errorOf( const std::string& text )
		{
			// thrownMessage yields "(no exception)" when nothing throws. That text has no newline,
			// so substr returns it unchanged.
			const std::string message = thrownMessage<lua::LuaException>( [&]{ run(text); } );
			return message.substr( 0, message.find('\n') );
		}

		// Renders a global as text. Numbers use %g, so 16.0 prints as "16" and a negative zero as
		// "-0". Booleans become words, and anything else goes through getString.
		std::string global( const char* name )
		{
			lua::LuaTable& g = state->globals();
			if ( g.isNumber(name) )
			{
				char text[32];
				snprintf( text, sizeof(text), "%g", g.getNumber(name) );
				return text;
			}
			if ( g.isBoolean(name) )
				return g.getBoolean( name ) ? "true" : "false";
			return textOf( g.getString(name) );
		}

		/** The values of the script's globals a, b, c and d that are set, separated by blanks. */
		std::string results( const std::string& text )
		{
			// Clearing a to d first keeps a value left by an earlier script from being reported as
			// this script's result.
			run( "a, b, c, d = nil, nil, nil, nil\n" + text );
			std::string out;
			for ( const char* name : {"a", "b", "c", "d"} )
			{
				const std::string value = global( name );
				// Empty text counts as unset, so a script that sets only a yields a single value.
				if ( !value.empty() )
					out += (out.empty() ? "" : " ") + value;
			}
			return out;
		}
	};
}

TEST_F( ScriptResources, DrawCalls )
{
	// stretched sprites are measured by everything drawn: their edges are filtered
	const uint32_t ALL = 0;
	// colour selects which pixels are measured; ALL measures every drawn pixel.
	struct Case { const char* script; uint32_t colour; const char* box; };
	// Red is 16x8 with pivot (4, 2), so the default anchor at (40, 40) puts it at (36, 38). 'TOP'
	// changes only y. In 'TOP', 'BOTTOM' the later vertical anchor wins. A width with no height
	// draws unscaled. 'box' keeps its own size even when a size is passed. "HI" reads "AA", 22x8:
	// HCENTER gives 20 - 11 = 9, and BASELINE RIGHT gives y 30 - 6 = 24 and x 20 - 22 = 0.
	const Case cases[] =
	{
		{"res.drawSprite('red', 40, 40)", RED, "36,38 52,46"},
		{"res:drawSprite('red', 40, 40)", RED, "36,38 52,46"},
		{"res.drawSprite('red', 40, 40, '')", RED, "36,38 52,46"},
		{"res.drawSprite('red', 40, 40, 'TOP')", RED, "36,40 52,48"},
		{"res.drawSprite('red', 40, 40, 'LEFT', 'BOTTOM')", RED, "40,32 56,40"},
		{"res.drawSprite('red', 40, 40, 'TOP', 'BOTTOM')", RED, "36,32 52,40"},
		{"res.drawSprite('red', 40, 40, 'TOP', 'LEFT', 99)", RED, "40,40 56,48"},
		{"res.drawSprite('red', 40, 40, 'TOP', 'LEFT', 32, 16)", ALL, "40,40 72,56"},
		{"res:drawSprite('red', 40, 40, 'TOP', 'LEFT', 32, 16)", ALL, "40,40 72,56"},
		{"res.drawSprite('none', 40, 40)", RED, "none"},
		{"res.drawCompoSprite('box', 40, 40, 'TOP', 'LEFT')", GREEN, "60,40 68,48"},
		{"res.drawSprite('box', 40, 40, 'TOP', 'LEFT', 5, 5)", RED, "40,40 56,48"},
		{"res.drawString('T', 'HI', 20, 30)", RED, "20,30 42,38"},
		{"res.drawString('T', 'HI', 20, 30, 'HCENTER')", RED, "9,30 31,38"},
		{"res.drawString('T', 'HI', 20, 30, 'BASELINE', 'RIGHT')", RED, "0,24 20,32"},
	};
	for ( const Case& c : cases )
	{
		std::string error;
		const auto draw = [&]{ error = errorOf(c.script); };
		// The stretched cases use ALL because filtered edges blend the colour and an exact-colour
		// match would miss them.
		const std::string box = c.colour == ALL ? drawnBoxOfAll( draw ) : drawnBox( c.colour, draw );
		EXPECT_EQ( "(no exception)", error ) << c.script;
		EXPECT_EQ( c.box, box ) << c.script;
	}
}

TEST_F( ScriptResources, Errors )
{
	struct Case { const char* script; const char* message; };
	// With the colon form, the res table itself is the first argument, which is why setPath
	// reports a TABLE at position 1. Anchors are matched case-sensitively, so 'top' is rejected.
	// Every audio call that needs an output fails the same way because this fixture never creates
	// one.
	const Case cases[] =
	{
		{"res:setPath('x')", "Excepted type STRING at stack position 1 but found TABLE"},
		{"res:drawSprite('12', 1, 2)", "Excepted type STRING at stack position 1 but found TABLE"},
		{"res.drawSprite('red', '40', 40)", "Excepted type NUMBER at stack position 2 but found STRING"},
		{"res.drawSprite('red', 40, 40, 'top')", "Invalid anchor: top"},
		{"res.drawSprite('red', 40, 40, 'TOP', 'LEFT', 32, '16')", "Excepted type NUMBER at stack position 7 but found STRING"},
		{"res.getString('T', 5)", "Excepted type STRING at stack position 2 but found NUMBER"},
		{"res.createAudio('a.wav', 'k', nil)", "Excepted type BOOLEAN at stack position 3 but found NIL"},
		{"res.playAudio('k', 0.5, 1)", "Excepted type BOOLEAN at stack position 3 but found NUMBER"},
		{"res.isAudioPlaying('3')", "Excepted type NUMBER at stack position 1 but found STRING"},
		{"res.stopAllAudio()", "Trying to stop all audio clips but no audio output has been created"},
		{"res:stopAllAudio()", "Trying to stop all audio clips but no audio output has been created"},
		{"res.createAudio('a.wav', 'k')", "Trying to create audio but no audio output has been created"},
		{"res.startAudioOutput()", "Trying to start audio output but no audio output has been created"},
		{"res.startAudioInput()", "Trying to start audio input but no audio input has been created"},
		{"res.playAudio('k')", "Trying to play audio clip but no audio output has been created"},
		{"res.stopAudio('k')", "Trying to stop audio clip but no audio output has been created"},
		{"res.useFont('x') res.releaseFont('F') res.drawString('T', 'HI', 0, 0)", "No font is set while trying to draw string"},
		{"res.getStringWidth('A')", "No font is set while trying to get string width"},
		{"res.getFontMaxAscending()", "No font is set while trying to get font max ascending"},
		{"res.getFontMaxDescending()", "No font is set while trying to get font max descending"},
		{"res.getFontLeading()", "No font is set while trying to get font leading"},
		{"res.getFontTracking()", "No font is set while trying to get font tracking"},
		{"res.getFontHeight()", "No font is set while trying to get font height!"},
		{"res.useLocale('de_DE') res.getString('T', 'HI')", "Trying to get TextGroup for language not present in data file. Language: \"de_DE\""},
	};
	for ( const Case& c : cases )
		EXPECT_EQ( c.message, errorOf(c.script) ) << c.script;
	EXPECT_EQ( "Excepted type STRING at stack position 1 but found TABLE\nCall stack:\ntest.lua(1)\n(end)\n",
		thrownMessage<lua::LuaException>([&]{ run("res:setPath('x')"); }) ) << "the whole text, with its trace";
}

TEST_F( ScriptResources, Answers )
{
	struct Case { const char* script; const char* values; };
	// getCompoSpriteBounds also answers for a plain sheet sprite, giving edges relative to the
	// pivot: c is 40x30 with pivot (10, 25), so -10 -25 30 5. The composite box's zero edges print
	// as "-0" through %g. getCompoSpriteData on a sheet sprite gives an empty table.
	// createSystemFont leaves a nil, so nothing is printed for it.
	const Case cases[] =
	{
		{"a, b = res.getSpriteBounds('red')", "16 8"},
		{"a, b = res:getSpriteBounds('red')", "16 8"},
		{"a, b = res.getSpriteBounds('x', 'red')", "16 8"},
		{"a, b = res.getSpriteBounds('none')", "0 0"},
		{"a, b = res.getSpritePivot('red')", "4 2"},
		{"a, b = res.getSpriteBounds('box')", "28 8"},
		{"a, b, c, d = res.getCompoSpriteBounds('c')", "-10 -25 30 5"},
		{"a, b, c, d = res:getCompoSpriteBounds('box')", "-0 -0 28 8"},
		{"local t = res.getCompoSpriteData('box') a, b, c, d = #t, t[2][1], t[2][2], t[1][3]", "2 green 20 2"},
		{"a = #res.getCompoSpriteData('red')", "0"},
		{"a = res.getStringWidth('AA')", "22"},
		{"a, b, c, d = res.getFontMaxAscending(), res.getFontMaxDescending(), res.getFontLeading(), res.getFontTracking()", "6 2 3 2"},
		{"a = res.getFontHeight()", "8"},
		{"a, b = res.getString('T', 'HI'), res.getString('none', 'ID')", "AA ID"},
		{"a = res.getLocale()", "en_EN"},
		{"a, b, c = res.isAudioPlaying(3.7), res.isAudioPlaying({}), res.isAudioPlaying('k')", "false false false"},
		{"res.setTrackVolume(0.5, 1) a = res.getTrackVolume(1)", "0"},
		{"res.setMasterVolume(0.5) res.stopAudioOutput() res.stopAudioInput() a = 1", "1"},
		{"a = res.createSystemFont('F.qo3d', true)", ""},
	};
	for ( const Case& c : cases )
	{
		std::string values;
		// The snippet is run once to capture any error. Only when it succeeds is it run again
		// through results, so a failing case reports its message in place of values.
		const std::string error = errorOf( std::string("a, b, c, d = nil, nil, nil, nil\n") + c.script );
		if ( error == "(no exception)" )
			values = results( c.script );
		EXPECT_EQ( c.values, values + (error == "(no exception)" ? "" : error) ) << c.script;
	}
}

TEST_F( ScriptResources, ClipRectTruncatesItsSums )
{
	// x and y truncate, and so do the sums x + w and y + h: 10.7 + 100.5 = 111.2 becomes 111, and
	// 20.2 + 50.9 = 71.1 becomes 71.
	run( "res.setClipRect(10.7, 20.2, 100.5, 50.9)" );
	EXPECT_TRUE( gr::Rect(10, 20, 111, 71) == context()->getRenderState2D().clipRect );
	// Truncation goes toward zero: -2.9 becomes -2, and -2.9 + 10 = 7.1 becomes 7.
	run( "res.setClipRect(-2.9, 0, 10, 10)" );
	EXPECT_TRUE( gr::Rect(-2, 0, 7, 10) == context()->getRenderState2D().clipRect );
	// Widens the clip back past the 128x128 scene, so the clip set by this test does not limit any
	// drawing that follows.
	run( "res.setClipRect(-10000, -10000, 20000, 20000)" );
}

TEST_F( ScriptResources, ReloadFlagIsABooleanOnly )
{
	sheet( "R.qo3d", "s.png", "r 0 0 16 8 0 0\n" );
	run( "res.createSpriteSheet('R.qo3d')" );
	// The file now holds an 8-wide r, so only a real reload can report 8.
	sheet( "R.qo3d", "s.png", "r 0 0 8 8 0 0\n" );
	// Neither 1 nor the string 'true' counts as the reload flag, so the sheet loaded first, with r
	// 16 wide, stays.
	EXPECT_EQ( "16", results("res.createSpriteSheet('R.qo3d', 1) a = res.getSpriteBounds('r')") );
	EXPECT_EQ( "16", results("res.createSpriteSheet('R.qo3d', 'true') a = res.getSpriteBounds('r')") );
	EXPECT_EQ( "8", results("res.createSpriteSheet('R.qo3d', true) a = res.getSpriteBounds('r')") );
}

TEST_F( ScriptResources, Sounds )
{
	folder.write( "ramp.wav", wavbytes::pcmWav(2, 22050, 16, wavbytes::rampBytes(40000)) );
	// The same 2-channel, 16-bit, 22050 Hz form that the ramp file is written in.
	run( "res.createAudioOutput(2.9, 16, 22050)" );
	ASSERT_NE( nullptr, res->getResources()->getAudioOutput() );
	run( "res.createAudio('ramp.wav', 'k', false) res.createAudio('ramp.wav', 'streamed')" );
	// Before startAudioOutput, playAudio returns -1 even for a known key. An unknown key also
	// returns -1.
	EXPECT_EQ( "-1 -1", results("a, b = res.playAudio('k'), res.playAudio('none')") ) << "not started";
	run( "res.startAudioOutput()" );
	// id + 0.7 still finds the clip playing, so a fractional id is cut to the integer id. Only 'k'
	// was played, so 'streamed' reports false.
	EXPECT_EQ( "true true false true", results("local id = res.playAudio('k', 0.5, true, 2.9)\n"
		"a, b, c, d = id >= 0, res.isAudioPlaying('k'), res.isAudioPlaying('streamed'), res.isAudioPlaying(id + 0.7)") );
	// Track 2.5 sets track 2, as reading track 2 back shows.
	EXPECT_EQ( "0.25 -1", results("res.setTrackVolume(0.25, 2.5) a, b = res.getTrackVolume(2), res.playAudio('none')") );
	res->setMasterVolume( 0.5f );
	EXPECT_EQ( 0.5f, res->getMasterVolume() );
	EXPECT_EQ( "false", results("res.stopAudio('k') a = res.isAudioPlaying('k')") );
	// Tracks run from 0 to 7, so track 9 raises this message.
	EXPECT_EQ( "Track 9 out of bounds! Range [0-7]", errorOf("res.getTrackVolume(9)") );
	run( "res.stopAllAudio() res.stopAudioOutput()" );
}

TEST_F( ScriptResources, EveryMethodIsPublished )
{
	const char* names[] =
	{
		"setPath", "createSpriteSheet", "createCompoSpriteSet", "createBitmapFont", "createSystemFont",
		"createTextGroupSet", "createAudioOutput", "createAudioInput", "createAudio", "releaseSpriteSheet",
		"releaseCompoSpriteSet", "releaseFont", "releaseTextGroupSet", "loadLocale", "useLocale", "useFont",
		"drawSprite", "drawCompoSprite", "drawString", "setClipRect", "getString", "playAudio", "stopAudio",
		"stopAllAudio", "isAudioPlaying", "getSpriteBounds", "getSpritePivot", "getCompoSpriteBounds",
		"getCompoSpriteData", "getStringWidth", "getFontMaxAscending", "getFontMaxDescending", "getFontLeading",
		"getFontTracking", "getFontHeight", "getLocale", "startAudioOutput", "stopAudioOutput", "startAudioInput",
		"stopAudioInput", "setMasterVolume", "setTrackVolume", "getTrackVolume", "openURL",
	};
	// Each published method must be a function in the res table.
	for ( const char* name : names )
		EXPECT_EQ( "function", results(std::string("a = type(res.") + name + ")") ) << name;
	// getMasterVolume exists on the C++ side but is not published to scripts.
	EXPECT_EQ( "nil", results("a = type(res.getMasterVolume)") );
}
