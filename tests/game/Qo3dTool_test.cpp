/*
 * Checks that the qo3d content tool exits with a non-zero status for each description it cannot
 * encode, and that it writes no output file in that case. Each case breaks exactly one rule of one
 * container kind: a region past the 16x16 image, an over-large number, a word where a number
 * belongs, a glyph name that is not one UTF-16 unit, locales with different ids, a repeated id, a
 * short composite entry, or an image that is not a PNG.
 */
#include <Qo3dTool.h>
#include <TempFolder.h>
#include <gtest/gtest.h>

// The content tool refuses descriptions it cannot write in the container's form,
// rather than writing a file the engine would misread.
TEST( Qo3dTool, RefusesWhatTheFormCannotHold )
{
	TempFolder folder;
	ASSERT_EQ( 0, runTool("make-test-png.py", quoted(folder.file("i.png")) + " 16 16") );
	// 8 + 16 = 24 runs past the 16-pixel image edge on both axes.
	folder.write( "outside.txt", "s 8 8 16 16 0 0\n" );
	folder.write( "big.txt", "s 0 0 4 4 40000 0\n" );
	folder.write( "words.txt", "s 0 0 four 4 0 0\n" );
	folder.write( "glyph.txt", "AB 0 0 4 4 4\n" );
	folder.write( "astral.txt", "U+1F600 0 0 4 4 4\n" );
	folder.write( "en.txt", "A = a\nB = b\n" );
	// de.txt lacks the id B that en.txt has.
	folder.write( "de.txt", "A = a\n" );
	folder.write( "twice.txt", "A = a\nA = b\n" );
	folder.write( "compo.txt", "c s 0\n" );
	const std::string out = quoted( folder.file("o") );
	struct Case { const char* what; std::string args; };
	const Case cases[] =
	{
		{"sprite outside the image", "sheet " + out + " " + quoted(folder.file("i.png")) + " " + quoted(folder.file("outside.txt"))},
		{"number beyond 16 bits", "sheet " + out + " " + quoted(folder.file("i.png")) + " " + quoted(folder.file("big.txt"))},
		{"word for a number", "sheet " + out + " " + quoted(folder.file("i.png")) + " " + quoted(folder.file("words.txt"))},
		{"glyph of two characters", "font " + out + " " + quoted(folder.file("i.png")) + " " + quoted(folder.file("glyph.txt"))},
		{"glyph beyond one UTF-16 unit", "font " + out + " " + quoted(folder.file("i.png")) + " " + quoted(folder.file("astral.txt"))},
		{"locales with other ids", "text " + out + " en_EN=" + quoted(folder.file("en.txt")) + " de_DE=" + quoted(folder.file("de.txt"))},
		{"an id twice", "text " + out + " en_EN=" + quoted(folder.file("twice.txt"))},
		{"entry without y", "compo " + out + " " + quoted(folder.file("compo.txt"))},
		{"image that is no PNG", "sheet " + out + " " + quoted(folder.file("en.txt")) + " " + quoted(folder.file("outside.txt"))},
	};
	for ( const Case& c : cases )
		EXPECT_NE( 0, runQo3d(c.args + " 2>/dev/null") ) << c.what;
	// Every case writes to the same path "o", so this single check covers all of them.
	EXPECT_EQ( "(missing)", folder.read("o") ) << "nothing is written for a refused description";
}
