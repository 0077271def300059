/*
 * Checks that guessFileFormat picks a format from the last three characters of a name, whatever
 * their case, and gives FILEFORMAT_UNKNOWN for any other ending.
 */
#include <io/FileFormat.h>
#include <lang/String.h>
#include <gtest/gtest.h>


namespace
{


TEST( FileFormat, IsToldByTheLastThreeLetters )
{
	struct Case
	{
		const char*		name;
		io::FileFormat	want;
	};
	// Only the last three characters count, so no dot is needed ("abcbmp" is BMP), while ".jpeg"
	// and ".tiff" end in "peg" and "iff" and are unknown. Names of four characters or fewer, such
	// as ".bmp" and "abmp", are unknown too.
	const Case CASES[] =
	{
		{"image.PNG",	io::FILEFORMAT_PNG},
		{"x.bmp",		io::FILEFORMAT_BMP},
		{".bmp",		io::FILEFORMAT_UNKNOWN},
		{"abmp",		io::FILEFORMAT_UNKNOWN},
		{"abcbmp",		io::FILEFORMAT_BMP},
		{"sound.mp3",	io::FILEFORMAT_MP3},
		{"photo.jpeg",	io::FILEFORMAT_UNKNOWN},
		{"",			io::FILEFORMAT_UNKNOWN},
		{"a.tga",		io::FILEFORMAT_TGA},
		{"a.Jpg",		io::FILEFORMAT_JPG},
		{"a.dds",		io::FILEFORMAT_DDS},
		{"a.psd",		io::FILEFORMAT_PSD},
		{"a.pcx",		io::FILEFORMAT_PCX},
		{"a.pnm",		io::FILEFORMAT_PNM},
		{"a.gif",		io::FILEFORMAT_GIF},
		{"a.tif",		io::FILEFORMAT_TIF},
		{"a.tiff",		io::FILEFORMAT_UNKNOWN},
		{"a.ntx",		io::FILEFORMAT_NTX},
		{"a.pvr",		io::FILEFORMAT_PVR},
		{"a.WAV",		io::FILEFORMAT_WAV},
		{"a.hgr",		io::FILEFORMAT_HGR},
		{"a.txt",		io::FILEFORMAT_UNKNOWN},
	};
	for ( const Case& c : CASES )
		EXPECT_EQ( c.want, io::guessFileFormat(c.name) ) << c.name;
}


} // namespace
