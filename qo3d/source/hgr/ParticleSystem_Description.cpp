/*
 * Loads a particle system description from a property file and checks it. The stream `read` reads
 * the whole stream into a zero-terminated buffer and builds a PropertyParser over it. It then
 * fills each field either through the typed `read` overloads (3-vectors, value domains, kill, view
 * and animation enums, strings) or through the parser's own `getInt`, `getFloat` and `getBoolean`.
 * The overloads throw an IOException naming the key and the stream when a key is missing or its
 * text does not parse. `check` is a separate step for the filled description: it rejects
 * out-of-range counts, invalid enums, a non-square frame count and conflicting sprite options.
 */
#include <hgr/ParticleSystem.h>
#include <io/IOException.h>
#include <io/InputStream.h>
#include <io/PropertyParser.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Character.h>
#include <lang/Float.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <climits>
#include <math.h>
#include <string.h>


namespace hgr
{


// Only the first 255 characters of a domain type name count.
static const int DOMAIN_NAME_SIZE = 256;


// Counts start at 0 and the enums at their invalid markers, so `check` on an unread description
// fails at its first test (`systemMaxEmissions` 0 is below 1).
ParticleSystem::Description::Description() :
	systemMaxEmissions( 0 ),
	emissionMaxParticles( 0 ),
	gravity( 0 ),
	wind( 0, 0, 0 ),
	textureFrameRate( 0 ),
	textureFrames( 0 ),
	textureAnimation( ANIMATION_INVALID ),
	textureView( VIEW_INVALID ),
	emissionLimitKill( KILL_NONE ),
	systemLimitKill( KILL_NONE ),
	particleUpdateAlways( false ),
	particleAlignedToUserNormal( false ),
	particleUserNormal( 0, 0, 0 ),
	textureFrameSize( 0 )
{
}

void ParticleSystem::Description::read( io::InputStream* in )
{
	// the scratch buffer comes from the heap when the file does not fit
	// what the arena has free, so a file of any size stays inside its buffer
	const lang::String streamName = in->toString();
	// `available()` is taken as the whole size, and a short read throws rather than looping;
	// INT_MAX is rejected because n + 1 would overflow the buffer size.
	const int n = in->available();
	if ( n < 0 || n == INT_MAX )
		lang::throwError( io::IOException( lang::Format("Failed to read particle system {0}", streamName) ) );
	lang::ByteTempBuffer buffer( n + 1 );
	char* bytes = reinterpret_cast<char*>( buffer.data() );
	if ( in->read(bytes, n) != n )
		lang::throwError( io::IOException( lang::Format("Failed to read particle system {0}", streamName) ) );
	// The buffer holds n + 1 bytes, so the terminator always fits after the n bytes read.
	bytes[n] = 0;

	lang::String text;
	text.assign( bytes, n );
	io::PropertyParser parser( text, streamName );

	// Fields are filled one after another, and the first missing or malformed key throws, so a
	// failed read leaves the fields before it set and those after it at their earlier values.
	systemMaxEmissions = parser.getInt( "systemmaxemissions" );
	read( parser, streamName, "systemrate", &systemRate );
	read( parser, streamName, "systemstoptime", &systemStopTime );
	read( parser, streamName, "systemlifetime", &systemLifeTime );
	emissionMaxParticles = parser.getInt( "emissionmaxparticles" );
	read( parser, streamName, "emissionrate", &emissionRate );
	read( parser, streamName, "emissionstoptime", &emissionStopTime );
	read( parser, streamName, "emissionlifetime", &emissionLifeTime );
	read( parser, streamName, "emissionposition", &emissionPosition );
	// Of all the keys read here, only the user normal pair is optional in this code: absent, the
	// flag is false and the normal is (0, 1, 0).
	particleAlignedToUserNormal = parser.hasKey( "particlealignedtousernormal" ) ?
		parser.getBoolean( "particlealignedtousernormal" ) : false;
	readOpt( parser, streamName, "particleusernormal", &particleUserNormal, math::float3(0, 1, 0) );
	read( parser, streamName, "particlelifetime", &particleLifeTime );
	read( parser, streamName, "particlestartvelocity", &particleStartVelocity );
	read( parser, streamName, "particlestartposition", &particleStartPosition );
	read( parser, streamName, "particlestartsize", &particleStartSize );
	read( parser, streamName, "particleendsize", &particleEndSize );
	read( parser, streamName, "particlestartalpha", &particleStartAlpha );
	read( parser, streamName, "particleendalpha", &particleEndAlpha );
	read( parser, streamName, "particlestartcolor", &particleStartColor );
	read( parser, streamName, "particleendcolor", &particleEndColor );
	read( parser, streamName, "particlespriteelasticity", &particleSpriteElasticity );
	read( parser, streamName, "particlespriterotation", &particleSpriteRotation );
	read( parser, streamName, "particlespritestartrotationspeed", &particleSpriteStartRotationSpeed );
	read( parser, streamName, "particlespriteendrotationspeed", &particleSpriteEndRotationSpeed );
	gravity = parser.getFloat( "gravity" );
	read( parser, streamName, "wind", &wind );
	textureFrameRate = parser.getFloat( "textureframerate" );
	textureFrames = parser.getInt( "textureframes" );
	read( parser, streamName, "textureanimation", &textureAnimation );
	read( parser, streamName, "textureview", &textureView );
	read( parser, streamName, "emissionlimitkill", &emissionLimitKill );
	read( parser, streamName, "systemlimitkill", &systemLimitKill );
	particleUpdateAlways = parser.getBoolean( "particleupdatealways" );
	read( parser, streamName, "texturename", &textureName );
	read( parser, streamName, "shadername", &shaderName );
}

/** The value text of a key the description cannot do without. */
static const char* requiredValue( io::PropertyParser& parser, const char* key, const lang::String& name )
{
	// A null result from `getString` is treated as a missing key.
	const char* value = parser.getString( key );
	if ( !value )
		lang::throwError( io::IOException( lang::Format("Failed to read {0}, no such key in \"{1}\"", key, name) ) );
	return value;
}

/**
 * Reads one number of a list separated by white space and moves text past
 * it, to the blank that ends it. The number scanner reads an empty or
 * wordy text as 0 without complaint, so a number must start with a digit,
 * or with a sign or point before one.
 */
static bool parseNumber( const char*& text, float* value )
{
	const char* s = text;
	// Leading blanks are skipped, so numbers may be separated by any run of white space.
	while ( *s && lang::Character::isWhitespace((unsigned char)*s) )
		++s;
	const char* digit = s;
	// The sign and point checks accept "-.5" (sign, point, then the digit 5) but reject "-x", ".e"
	// and "+-1", whose character after the prefix is no digit.
	if ( *digit == '+' || *digit == '-' )
		++digit;
	if ( *digit == '.' )
		++digit;
	if ( !lang::Character::isDigit(*digit) )
		return false;

	int err = 0;
	const char* end = s;
	*value = lang::Float::parse( s, &end, &err );
	if ( err != 0 )
		return false;
	// Whatever follows the number up to the next blank is skipped, so "1.5abc 2" yields 1.5 and
	// leaves text at the blank before 2.
	while ( *end && !lang::Character::isWhitespace((unsigned char)*end) )
		++end;
	text = end;
	return true;
}

static bool parseVector( const char* text, math::float3* value )
{
	// The result goes through a local, so `*value` changes only when all three numbers parse. Text
	// after the third number is ignored: "1 2 3 4" gives (1, 2, 3).
	math::float3 v;
	for ( int i = 0 ; i < 3 ; ++i )
		if ( !parseNumber(text, &v[i]) )
			return false;
	*value = v;
	return true;
}

void ParticleSystem::Description::read( io::PropertyParser& parser, const lang::String& name, const char* key, math::float3* value )
{
	// A missing key and an unparsable vector throw different messages: the first from
	// `requiredValue`, the second here.
	if ( !parseVector(requiredValue(parser, key, name), value) )
		lang::throwError( io::IOException( lang::Format("Failed to parse 3-vector {0} in file {1}", key, name) ) );
}

void ParticleSystem::Description::readOpt( io::PropertyParser& parser, const lang::String& name, const char* key,
	math::float3* value, const math::float3& absent )
{
	// An absent key gives the default; a present but malformed key still throws through `read`.
	if ( parser.hasKey(key) )
		read( parser, name, key, value );
	else
		*value = absent;
}

void ParticleSystem::Description::read( io::PropertyParser& parser, const lang::String& name, const char* key, math::Domain* value )
{
	const char* text = requiredValue( parser, key, name );
	char typeName[DOMAIN_NAME_SIZE];
	// The first word, at most 255 characters, goes into `typeName`, and text is advanced past it
	// so the parameters follow; a result of 0 is taken as failure.
	if ( lang::String::scanString(text, typeName, DOMAIN_NAME_SIZE, &text) == 0 )
		lang::throwError( io::IOException( lang::Format("Failed to value domain type string from variable {0} in file {1}", key, name) ) );

	// Upper-casing the word lets the type name match in any case, unlike the enum names below.
	math::Domain::DomainType type = math::Domain::toDomainType( lang::String(typeName).toUpperCase().c_str() );
	if ( type == math::Domain::DOMAIN_UNKNOWN )
		lang::throwError( io::IOException( lang::Format("Invalid value domain type string in variable {0} in file {1}", key, name) ) );

	// The type is set before its parameters are parsed, so a parameter that fails to parse leaves
	// the domain with the new type and only the earlier parameters set.
	value->setType( type );
	// Exactly as many numbers as the type needs are read; more are ignored and fewer throw.
	const int count = math::Domain::getParameterCount( type );
	for ( int i = 0 ; i < count ; ++i )
	{
		float parameter;
		if ( !parseNumber(text, &parameter) )
			lang::throwError( io::IOException( lang::Format("Failed to parse value domain {0} in file {1}", key, name) ) );
		value->setParameter( i, parameter );
	}
}

/**
 * The index of the value among the names, or count (the type's invalid
 * marker) when it is none of them; names compare exactly, case included.
 */
static int enumIndex( const char* value, const char* const* names, int count )
{
	// Example: "OLDEST" against {"NONE", "OLDEST", "RANDOM"} returns 1, while "oldest" returns the
	// count, 3.
	for ( int i = 0 ; i < count ; ++i )
		if ( strcmp(value, names[i]) == 0 )
			return i;
	return count;
}

void ParticleSystem::Description::read( io::PropertyParser& parser, const lang::String& name, const char* key, KillType* value )
{
	// The index is cast straight to the enum, so the names must follow the enum's order and
	// `KILL_INVALID` must equal their count; the same holds for the view and animation tables.
	static const char* const NAMES[] = {"NONE", "OLDEST", "RANDOM"};
	*value = KillType( enumIndex(requiredValue(parser, key, name), NAMES, KILL_INVALID) );
	if ( *value == KILL_INVALID )
		lang::throwError( io::IOException( lang::Format("Failed to read KillType {0} from {1}", key, name) ) );
}

void ParticleSystem::Description::read( io::PropertyParser& parser, const lang::String& name, const char* key, ViewType* value )
{
	static const char* const NAMES[] = {"CAMERAUP", "WORLDUP"};
	*value = ViewType( enumIndex(requiredValue(parser, key, name), NAMES, VIEW_INVALID) );
	if ( *value == VIEW_INVALID )
		lang::throwError( io::IOException( lang::Format("Failed to read ViewType {0} from {1}", key, name) ) );
}

void ParticleSystem::Description::read( io::PropertyParser& parser, const lang::String& name, const char* key, AnimationType* value )
{
	static const char* const NAMES[] = {"LOOP", "LIFE", "RANDOM"};
	*value = AnimationType( enumIndex(requiredValue(parser, key, name), NAMES, ANIMATION_INVALID) );
	if ( *value == ANIMATION_INVALID )
		lang::throwError( io::IOException( lang::Format("Failed to read AnimationType {0} from {1}", key, name) ) );
}

void ParticleSystem::Description::read( io::PropertyParser& parser, const lang::String& name, const char* key, lang::String* value )
{
	*value = requiredValue( parser, key, name );
}

/** True unless the domain is the constant 0. */
static bool inUse( const math::Domain& domain )
{
	// Only a constant domain with value 0 counts as unused; any other type counts as in use
	// whatever its parameters.
	return !( domain.type() == math::Domain::DOMAIN_CONSTANT && domain.getParameter(0) == 0.0f );
}

/** True for the squares of the integers from 1 on. */
static bool isSquare( int n )
{
	if ( n < 1 )
		return false;
	// Rounding guards against sqrt landing just below an integer: 16 gives side 4 and 4*4 == 16;
	// 15 gives 3.87 + 0.5, cut to 4, and 16 != 15.
	const long long side = (long long)( sqrt((double)n) + 0.5 );
	return side * side == n;
}

static void throwInvalid( const lang::Format& message )
{
	lang::throwError( io::IOException(message) );
}

void ParticleSystem::Description::check( const lang::String& filename ) const
{
	// Held as double because the numbers are passed to Format as doubles.
	const double maxRecords = MAX_RECORDS;
	if ( systemMaxEmissions < 1 || systemMaxEmissions > MAX_RECORDS )
		throwInvalid( lang::Format("Invalid value in \"{0}\": SystemMaxEmissions={1} (out-of-range, max is {2})",
			filename, double(systemMaxEmissions), maxRecords) );
	if ( systemLimitKill == KILL_INVALID )
		throwInvalid( lang::Format("Invalid value  in \"{0}\": systemLimitKill invalid", filename) );
	if ( emissionMaxParticles < 1 || emissionMaxParticles > MAX_RECORDS )
		throwInvalid( lang::Format("Invalid value in \"{0}\": MaxParticles={1} (out-of-range, max is {2})",
			filename, double(emissionMaxParticles), maxRecords) );
	if ( emissionLimitKill == KILL_INVALID )
		throwInvalid( lang::Format("Invalid value  in \"{0}\": emissionLimitKill invalid", filename) );

	const bool elasticity = inUse( particleSpriteElasticity );
	// Only the start rotation speed is tested; a nonzero end speed alone does not count as
	// rotation here.
	const bool rotation = inUse( particleSpriteRotation ) || inUse( particleSpriteStartRotationSpeed );
	if ( elasticity && rotation )
		throwInvalid( lang::Format("Invalid combination in \"{0}\": Sprite rotation and elasticity are mutually exclusive", filename) );
	if ( elasticity && particleAlignedToUserNormal )
		throwInvalid( lang::Format("Invalid combination in \"{0}\": particleAlignedToUserNormal and elasticity are mutually exclusive", filename) );

	// Written as a negated range so that a NaN frame rate also fails.
	if ( !(textureFrameRate >= 0.0f && textureFrameRate <= 100.0f) )
		throwInvalid( lang::Format("Invalid value in \"{0}\": textureFrameRate={1} (out-of-range 0-100)",
			filename, double(textureFrameRate)) );
	// Frame counts 1, 4, 9 and so on pass; 0, a negative count or 8 throw.
	if ( !isSquare(textureFrames) )
		throwInvalid( lang::Format("Invalid value in \"{0}\": TextureFrames={1} (not square of integer)",
			filename, double(textureFrames)) );
	if ( textureAnimation == ANIMATION_INVALID )
		throwInvalid( lang::Format("Invalid value  in \"{0}\": textureAnimation invalid", filename) );
	if ( textureView == VIEW_INVALID )
		throwInvalid( lang::Format("Invalid value  in \"{0}\": particleView invalid", filename) );
}


} // hgr
