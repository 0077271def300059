/*
 * Checks how a particle system description is read from "key = value" text and then validated.
 * descriptionText builds that text from the VALID table, replacing or dropping keys, and
 * NamedStream serves it as a stream named fx/smoke.txt, the name that read errors quote.
 * readAndCheck runs read and then check("smoke") on one description and returns the IOException
 * message, or "" when neither throws. The tests cover parsed values, accepted spellings, each read
 * error, each check rule, invalid enumeration markers, short streams and files larger than the
 * scratch space read uses.
 */
#include <ErrorText.h>
#include <hgr/ParticleSystem.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>


namespace
{


typedef hgr::ParticleSystem::Description	Description;
// A vector rather than a map, so the pairs keep their order, which is the order the text is
// written in.
typedef std::vector<std::pair<std::string, std::string>>	Keys;

// A description that reads and checks, in the order the keys are read.
const Keys VALID =
{
	{"systemmaxemissions", "4"},
	{"systemrate", "CONSTANT 1"},
	{"systemstoptime", "CONSTANT 2"},
	{"systemlifetime", "RANGE 3 5"},
	{"emissionmaxparticles", "100"},
	{"emissionrate", "CONSTANT 10"},
	{"emissionstoptime", "CONSTANT 1"},
	{"emissionlifetime", "CONSTANT 2"},
	{"emissionposition", "SPHERE 0 0 0 1 2"},
	{"particlealignedtousernormal", "false"},
	{"particleusernormal", "0 0 1"},
	{"particlelifetime", "CONSTANT 1"},
	{"particlestartvelocity", "BOX -1 -1 -1 1 1 1"},
	{"particlestartposition", "POINT 0 0 0"},
	{"particlestartsize", "CONSTANT 1"},
	{"particleendsize", "CONSTANT 2"},
	{"particlestartalpha", "CONSTANT 1"},
	{"particleendalpha", "CONSTANT 0"},
	{"particlestartcolor", "POINT 1 0.5 0"},
	{"particleendcolor", "POINT 0 0 0"},
	{"particlespriteelasticity", "CONSTANT 0"},
	{"particlespriterotation", "RANGE 0 6.28"},
	{"particlespritestartrotationspeed", "CONSTANT 0"},
	{"particlespriteendrotationspeed", "CONSTANT 0"},
	{"gravity", "-9.8"},
	{"wind", "1 2 3"},
	{"textureframerate", "10"},
	{"textureframes", "16"},
	{"textureanimation", "LOOP"},
	{"textureview", "WORLDUP"},
	{"emissionlimitkill", "OLDEST"},
	{"systemlimitkill", "RANDOM"},
	{"particleupdatealways", "yes"},
	{"texturename", "spark.png"},
	{"shadername", "sprite-alpha"},
};

/** The valid description with some values replaced; a null value drops the key. */
std::string descriptionText( const Keys& changes = Keys(), const char* dropped = nullptr )
{
	// A leading "--" comment line; the reader skips such lines, as the large-file test also relies
	// on.
	std::string text = "-- particle system\n";
	for ( const auto& key : VALID )
	{
		// A dropped key is left out entirely, so read meets a missing key.
		if ( dropped && key.first == dropped )
			continue;
		std::string value = key.second;
		// Names are compared exactly, so a change whose name differs in case from the VALID key is
		// ignored. If two changes name the same key, the later one wins.
		for ( const auto& change : changes )
			if ( change.first == key.first )
				value = change.second;
		// Each key becomes one line, e.g. "gravity = -9.8".
		text += key.first + " = " + value + "\n";
	}
	return text;
}

// Its name, fx/smoke.txt, is what read errors quote, with or without quotation marks depending on
// which reader fails.
class NamedStream :
	public io::ByteArrayInputStream
{
public:
	explicit NamedStream( const std::string& text ) :
		io::ByteArrayInputStream( text.data(), int(text.size()) )
	{
		setName( "fx/smoke.txt" );
	}
};

/** Reads and checks the text; returns "" when both pass, else the message. */
std::string readAndCheck( const std::string& text, Description* desc = nullptr )
{
	// Built even when the caller passes a description, so desc always points at a live object; a
	// caller's own description keeps the values for the test to read afterwards.
	lang::Ptr<Description> own = new Description;
	if ( !desc )
		desc = own;
	// thrownMessage yields "(no exception)" when the lambda returns normally, which the return
	// below maps to "".
	std::string message = thrownMessage<io::IOException>( [&]
	{
		NamedStream in( text );
		desc->read( &in );
		// The name passed to check is what its messages quote, here "smoke".
		desc->check( "smoke" );
	} );
	return message == "(no exception)" ? "" : message;
}


} // namespace


TEST( ParticleSystemDescription, ReadsEveryKey )
{
	lang::Ptr<Description> desc = new Description;
	// The change is spelled in mixed case, so descriptionText leaves systemmaxemissions at 4; the
	// value checked below shows the change was not applied.
	ASSERT_EQ( "", readAndCheck(descriptionText({{"SystemMaxEmissions", "5"}}), desc) );
	EXPECT_EQ( 4, desc->systemMaxEmissions );
	EXPECT_EQ( 100, desc->emissionMaxParticles );
	EXPECT_EQ( math::Domain::DOMAIN_RANGE, desc->systemLifeTime.type() );
	// Parameters are read in order after the type name: "RANGE 3 5" gives 3 at index 0 and 5 at
	// index 1.
	EXPECT_EQ( 3.0f, desc->systemLifeTime.getParameter(0) );
	EXPECT_EQ( 5.0f, desc->systemLifeTime.getParameter(1) );
	EXPECT_EQ( math::Domain::DOMAIN_SPHERE, desc->emissionPosition.type() );
	// "SPHERE 0 0 0 1 2" puts its fifth number, 2, at index 4, and the box velocity's sixth number
	// lands at index 5.
	EXPECT_EQ( 2.0f, desc->emissionPosition.getParameter(4) );
	EXPECT_EQ( math::Domain::DOMAIN_BOX, desc->particleStartVelocity.type() );
	EXPECT_EQ( 1.0f, desc->particleStartVelocity.getParameter(5) );
	EXPECT_EQ( 0.5f, desc->particleStartColor.getParameter(1) );
	EXPECT_EQ( -9.8f, desc->gravity );
	EXPECT_EQ( math::float3(1, 2, 3), desc->wind );
	EXPECT_EQ( math::float3(0, 0, 1), desc->particleUserNormal );
	EXPECT_FALSE( desc->particleAlignedToUserNormal );
	EXPECT_EQ( 10.0f, desc->textureFrameRate );
	EXPECT_EQ( 16, desc->textureFrames );
	EXPECT_EQ( hgr::ParticleSystem::ANIMATION_LOOP, desc->textureAnimation );
	EXPECT_EQ( hgr::ParticleSystem::VIEW_WORLDUP, desc->textureView );
	EXPECT_EQ( hgr::ParticleSystem::KILL_OLDEST, desc->emissionLimitKill );
	EXPECT_EQ( hgr::ParticleSystem::KILL_RANDOM, desc->systemLimitKill );
	EXPECT_TRUE( desc->particleUpdateAlways );
	EXPECT_EQ( lang::String("spark.png"), desc->textureName );
	EXPECT_EQ( lang::String("sprite-alpha"), desc->shaderName );
}

TEST( ParticleSystemDescription, ValueForms )
{
	// keys match in any case, domain names in any case, and text after the
	// last number of a domain or vector is ignored
	lang::Ptr<Description> desc = new Description;
	std::string text = descriptionText( {{"systemrate", "constant 3 7"}, {"emissionrate", "  Range\t1   2 rest"},
		{"particlestartsize", "NONE"}, {"wind", "  4 5 6 7"}, {"emissionposition", "CIRCLE_2D 1 2 3 4"}} );
	// Rewrites the 18-letter key in mixed case, so the reader must match keys regardless of case.
	text.replace( text.find("systemmaxemissions"), 18, "SystemMaxEmissions" );
	ASSERT_EQ( "", readAndCheck(text, desc) );
	EXPECT_EQ( math::Domain::DOMAIN_CONSTANT, desc->systemRate.type() );
	// A constant takes one number: of "constant 3 7" only 3 is kept, and parameter 1 stays 0.
	EXPECT_EQ( 3.0f, desc->systemRate.getParameter(0) );
	EXPECT_EQ( 0.0f, desc->systemRate.getParameter(1) );
	EXPECT_EQ( math::Domain::DOMAIN_RANGE, desc->emissionRate.type() );
	EXPECT_EQ( 2.0f, desc->emissionRate.getParameter(1) );
	EXPECT_EQ( math::Domain::DOMAIN_NONE, desc->particleStartSize.type() );
	// The vector reader takes three numbers from "  4 5 6 7" and ignores the fourth.
	EXPECT_EQ( math::float3(4, 5, 6), desc->wind );
	EXPECT_EQ( math::Domain::DOMAIN_CIRCLE_2D, desc->emissionPosition.type() );
	EXPECT_EQ( 4.0f, desc->emissionPosition.getParameter(3) );

	// the two optional keys
	ASSERT_EQ( "", readAndCheck(descriptionText({}, "particleusernormal"), desc) );
	EXPECT_EQ( math::float3(0, 1, 0), desc->particleUserNormal );
	// Set first so the test sees read reset the flag to false when its key is missing, rather than
	// keep the old value.
	desc->particleAlignedToUserNormal = true;
	ASSERT_EQ( "", readAndCheck(descriptionText({}, "particlealignedtousernormal"), desc) );
	EXPECT_FALSE( desc->particleAlignedToUserNormal );
}

TEST( ParticleSystemDescription, ReadErrors )
{
	// Domain and 3-vector errors end with this text, while enumeration errors say "from
	// fx/smoke.txt" and number errors quote the name.
	const std::string in = " in file fx/smoke.txt";
	struct Case
	{
		Keys		changes;
		const char*	dropped;
		std::string	message;
	};
	// Domain names match in any case but enumeration names do not: "loop" fails where "LOOP"
	// reads. "17 1" fails as a type string, while "CONSTANT" alone, "CONSTANT ." and "CONSTANT -"
	// fail as numbers. A dropped number or boolean key reports "no key", while a dropped vector,
	// domain, enumeration or string key reports "no such key". Unlike particlealignedtousernormal,
	// particleupdatealways may not be missing.
	const Case cases[] =
	{
		{{{"systemrate", ";"}}, nullptr,					"Failed to value domain type string from variable systemrate" + in},
		{{{"systemrate", "CONSTANTS 1"}}, nullptr,		"Invalid value domain type string in variable systemrate" + in},
		{{{"systemrate", "17 1"}}, nullptr,				"Invalid value domain type string in variable systemrate" + in},
		{{{"systemrate", "CONSTANT"}}, nullptr,			"Failed to parse value domain systemrate" + in},
		{{{"systemrate", "RANGE 1 x"}}, nullptr,		"Failed to parse value domain systemrate" + in},
		{{{"systemrate", "CONSTANT ."}}, nullptr,		"Failed to parse value domain systemrate" + in},
		{{{"systemrate", "CONSTANT -"}}, nullptr,		"Failed to parse value domain systemrate" + in},
		{{{"wind", "1 2"}}, nullptr,					"Failed to parse 3-vector wind" + in},
		{{{"particleusernormal", "a b c"}}, nullptr,	"Failed to parse 3-vector particleusernormal" + in},
		{{{"textureanimation", "loop"}}, nullptr,		"Failed to read AnimationType textureanimation from fx/smoke.txt"},
		{{{"textureview", "LOOP"}}, nullptr,			"Failed to read ViewType textureview from fx/smoke.txt"},
		{{{"emissionlimitkill", "ALL"}}, nullptr,		"Failed to read KillType emissionlimitkill from fx/smoke.txt"},
		{{{"systemlimitkill", ";"}}, nullptr,			"Failed to read KillType systemlimitkill from fx/smoke.txt"},
		{{}, "systemmaxemissions",						"Failed to parse number, no key systemmaxemissions in \"fx/smoke.txt\""},
		{{{"emissionmaxparticles", "1.5"}}, nullptr,	"Failed to parse integer emissionmaxparticles from \"fx/smoke.txt\" (number is not integer)"},
		{{{"gravity", "down"}}, nullptr,				"Failed to parse number gravity from \"fx/smoke.txt\""},
		{{{"particlealignedtousernormal", "maybe"}}, nullptr,	"Failed to parse boolean particlealignedtousernormal from \"fx/smoke.txt\""},
		{{}, "particleupdatealways",					"Failed to parse boolean, no key particleupdatealways in \"fx/smoke.txt\""},
		{{}, "wind",									"Failed to read wind, no such key in \"fx/smoke.txt\""},
		{{}, "emissionposition",						"Failed to read emissionposition, no such key in \"fx/smoke.txt\""},
		{{}, "textureview",								"Failed to read textureview, no such key in \"fx/smoke.txt\""},
		{{}, "shadername",								"Failed to read shadername, no such key in \"fx/smoke.txt\""},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.message );
		// Each row starts from the valid text, so only its one changed or dropped key can cause
		// the error.
		EXPECT_EQ( c.message, readAndCheck(descriptionText(c.changes, c.dropped)) );
	}
}

TEST( ParticleSystemDescription, CheckTable )
{
	const std::string q = "\"smoke\"";
	struct Case
	{
		Keys		changes;
		std::string	message;	// empty: passes
	};
	// Both counts refuse 0 and 10923 and accept 10922, even both at once. TextureFrames must be
	// the square of a positive integer: 1, 4, 9 and 25 pass, while 0, 2, 8 and -4 fail. The frame
	// rate passes from 0 to 100 inclusive.
	const Case cases[] =
	{
		{{{"systemmaxemissions", "10922"}, {"emissionmaxparticles", "10922"}}, ""},
		{{{"systemmaxemissions", "0"}},		"Invalid value in " + q + ": SystemMaxEmissions=0 (out-of-range, max is 10922)"},
		{{{"systemmaxemissions", "10923"}},	"Invalid value in " + q + ": SystemMaxEmissions=10923 (out-of-range, max is 10922)"},
		{{{"emissionmaxparticles", "0"}},		"Invalid value in " + q + ": MaxParticles=0 (out-of-range, max is 10922)"},
		{{{"emissionmaxparticles", "10923"}},	"Invalid value in " + q + ": MaxParticles=10923 (out-of-range, max is 10922)"},
		{{{"textureframes", "1"}}, ""},
		{{{"textureframes", "4"}}, ""},
		{{{"textureframes", "9"}}, ""},
		{{{"textureframes", "25"}}, ""},
		{{{"textureframes", "0"}},			"Invalid value in " + q + ": TextureFrames=0 (not square of integer)"},
		{{{"textureframes", "2"}},			"Invalid value in " + q + ": TextureFrames=2 (not square of integer)"},
		{{{"textureframes", "8"}},			"Invalid value in " + q + ": TextureFrames=8 (not square of integer)"},
		{{{"textureframes", "-4"}},			"Invalid value in " + q + ": TextureFrames=-4 (not square of integer)"},
		{{{"textureframerate", "0"}}, ""},
		{{{"textureframerate", "100"}}, ""},
		{{{"textureframerate", "-0.5"}},		"Invalid value in " + q + ": textureFrameRate=-0.5 (out-of-range 0-100)"},
		{{{"textureframerate", "100.5"}},		"Invalid value in " + q + ": textureFrameRate=100.5 (out-of-range 0-100)"},
		// elasticity against rotation: the end rotation speed does not count
		{{{"particlespriteelasticity", "CONSTANT 0.5"}, {"particlespriterotation", "CONSTANT 0"},
			{"particlespriteendrotationspeed", "RANGE 1 2"}}, ""},
		{{{"particlespriteelasticity", "NONE"}, {"particlespriterotation", "RANGE 0 1"}},
			"Invalid combination in " + q + ": Sprite rotation and elasticity are mutually exclusive"},
		{{{"particlespriteelasticity", "CONSTANT 0.5"}, {"particlespriterotation", "CONSTANT 0"},
			{"particlespritestartrotationspeed", "CONSTANT 1"}},
			"Invalid combination in " + q + ": Sprite rotation and elasticity are mutually exclusive"},
		{{{"particlespriteelasticity", "CONSTANT 0.5"}, {"particlespriterotation", "CONSTANT 0"},
			{"particlealignedtousernormal", "true"}},
			"Invalid combination in " + q + ": particleAlignedToUserNormal and elasticity are mutually exclusive"},
		{{{"particlealignedtousernormal", "true"}}, ""},
	};
	// The valid text, with elasticity CONSTANT 0 and a ranged rotation, passes, while NONE
	// elasticity with a ranged rotation fails, so NONE is not taken as no elasticity. Aligning to
	// the user normal is refused only together with elasticity.
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.message );
		EXPECT_EQ( c.message, readAndCheck(descriptionText(c.changes)) );
	}
}

TEST( ParticleSystemDescription, CheckRefusesInvalidMarkers )
{
	// the markers only come from failed reads and new descriptions, so set them directly
	lang::Ptr<Description> desc = new Description;
	// A new description holds 0 emissions, so check fails on that before anything else.
	EXPECT_EQ( "Invalid value in \"new\": SystemMaxEmissions=0 (out-of-range, max is 10922)",
		thrownMessage<io::IOException>( [&]{desc->check( "new" );} ) );

	NamedStream in( descriptionText() );
	desc->read( &in );
	struct Case
	{
		// Each row corrupts one enumeration field of a freshly read valid description, so that
		// field is the only thing check can refuse.
		void		(*spoil)( Description& );
		const char*	message;
	};
	const Case cases[] =
	{
		{[]( Description& d ){d.systemLimitKill = hgr::ParticleSystem::KILL_INVALID;},		"Invalid value  in \"x\": systemLimitKill invalid"},
		{[]( Description& d ){d.emissionLimitKill = hgr::ParticleSystem::KILL_INVALID;},	"Invalid value  in \"x\": emissionLimitKill invalid"},
		{[]( Description& d ){d.textureAnimation = hgr::ParticleSystem::ANIMATION_INVALID;},	"Invalid value  in \"x\": textureAnimation invalid"},
		{[]( Description& d ){d.textureView = hgr::ParticleSystem::VIEW_INVALID;},			"Invalid value  in \"x\": particleView invalid"},
	};
	for ( const Case& c : cases )
	{
		// Read fresh for every row, so the previous row's marker is gone.
		lang::Ptr<Description> spoilt = new Description;
		NamedStream again( descriptionText() );
		spoilt->read( &again );
		c.spoil( *spoilt );
		EXPECT_EQ( c.message, thrownMessage<io::IOException>( [&]{spoilt->check( "x" );} ) );
	}

	// a failed enumeration read leaves its marker behind
	lang::Ptr<Description> failed = new Description;
	NamedStream bad( descriptionText({{"textureanimation", "Loop"}}) );
	// An enumeration name that is not all upper case fails the read.
	EXPECT_THROW( failed->read(&bad), io::IOException );
	// The field whose read failed keeps the invalid marker, while keys read before it, such as
	// systemmaxemissions, keep their values.
	EXPECT_EQ( hgr::ParticleSystem::ANIMATION_INVALID, failed->textureAnimation );
	EXPECT_EQ( 4, failed->systemMaxEmissions );
}

TEST( ParticleSystemDescription, StreamThatDeliversLessThanItAnnouncedIsRefused )
{
	// Each read call returns at most half the bytes asked for.
	class ShortStream :
		public NamedStream
	{
	public:
		explicit ShortStream( const std::string& text ) : NamedStream( text ) {}
		int	read( void* data, int size ) override	{return NamedStream::read( data, size / 2 );}
	};
	lang::Ptr<Description> desc = new Description;
	ShortStream in( descriptionText() );
	// read refuses the stream before setting any field: systemMaxEmissions still holds the 0 of a
	// new description.
	EXPECT_EQ( "Failed to read particle system fx/smoke.txt", thrownMessage<io::IOException>( [&]{desc->read( &in );} ) );
	EXPECT_EQ( 0, desc->systemMaxEmissions );
}

TEST( ParticleSystemDescription, FileLargerThanTheScratchArenaReadsWhole )
{
	// comments pad the file past the 64 KB arena, while another scratch
	// buffer already holds most of it; the keys at the end must still read
	std::string text( 70000, '\n' );
	// The padding is empty lines with a "-- " comment line every 100 characters, so its 70000
	// characters hold no keys and the real description follows after it.
	text.replace( 0, 3, "-- " );
	for ( size_t i = 100 ; i < text.size() ; i += 100 )
		text.replace( i, 3, "-- " );
	text += descriptionText( {{"shadername", "last-key"}} );

	// Holds 60000 bytes of scratch space for both reads below, so read has to cope with what
	// remains of the arena.
	lang::ByteTempBuffer held( 60000 );
	lang::Ptr<Description> desc = new Description;
	ASSERT_EQ( "", readAndCheck(text, desc) );
	EXPECT_EQ( lang::String("last-key"), desc->shaderName );

	// A small file read into the same description afterwards shows that the large read left the
	// scratch space usable.
	ASSERT_EQ( "", readAndCheck(descriptionText({{"shadername", "small"}}), desc) );
	EXPECT_EQ( lang::String("small"), desc->shaderName );
}
