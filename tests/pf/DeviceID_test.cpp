/*
 * Tests pf::DeviceIDImpl's identifier hashing and how it picks a device identifier from a machine
 * identity file, with AppDataRoot pointing the app data root at a temporary folder. hashIdentifier
 * gives the SHA-1 digest followed by zero bytes, cut or padded to the identifier's length rounded
 * up to a multiple of 3, and encodes each three bytes as four characters of pf::base64Codes.
 * decode reverses that step so the bytes can be compared. Without a usable machine file, a random
 * identifier is stored in the fallback file and reused.
 */
#include <pf/DeviceID.h>
#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <string.h>
#include <string>
#include <vector>
#include "AppDataRoot.h"
#include "TempFolder.h"


namespace
{


/** The bytes that an encoded hash carries, read back through the table. */
std::vector<unsigned char> decode( const std::string& text )
{
	std::vector<unsigned char> bytes;
	// Only whole groups of four characters are read. Each character's index in the table is a
	// six-bit value, and four such values make three bytes.
	for ( size_t i = 0 ; i + 3 < text.size() ; i += 4 )
	{
		unsigned v[4];
		for ( int k = 0 ; k < 4 ; ++k )
			v[k] = unsigned( strchr(pf::base64Codes, text[i+k]) - pf::base64Codes );
		bytes.push_back( (unsigned char)(v[0] << 2 | v[1] >> 4) );
		bytes.push_back( (unsigned char)((v[1] & 15) << 4 | v[2] >> 2) );
		bytes.push_back( (unsigned char)((v[2] & 3) << 6 | v[3]) );
	}
	return bytes;
}

TEST( DeviceIDTest, HashLengthsAndContentFollowTheIdentifierLength )
{
	struct Case { int bytes; size_t chars; };
	// 40 bytes round up to 42, encoded as 56 characters: 20 digest bytes, then 22 zero bytes. 43
	// rounds up to 45 bytes and 60 characters, and 3 bytes keep only the first 3 digest bytes.
	const Case cases[] = { {0, 0}, {3, 4}, {40, 56}, {41, 56}, {42, 56}, {43, 60} };
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.bytes );
		std::string id( c.bytes, 'a' );
		for ( int i = 0 ; i < c.bytes ; ++i )
			id[i] = char( '0' + i % 10 );
		std::string hash = pf::DeviceIDImpl::hashIdentifier( id.c_str() ).c_str();
		ASSERT_EQ( c.chars, hash.size() );

		// the digest first, then zero bytes up to the rounded length
		unsigned char digest[SHA_DIGEST_LENGTH];
		SHA1( reinterpret_cast<const unsigned char*>(id.data()), id.size(), digest );
		std::vector<unsigned char> bytes = decode( hash );
		for ( size_t i = 0 ; i < bytes.size() ; ++i )
			EXPECT_EQ( i < SHA_DIGEST_LENGTH ? digest[i] : 0, bytes[i] ) << "byte " << i;
	}
}

TEST( DeviceIDTest, UsualIdentifierEndsInTwentyNineZeroCharacters )
{
	std::string hash = pf::DeviceIDImpl::hashIdentifier( std::string(40, 'f').c_str() ).c_str();
	ASSERT_EQ( 56u, hash.size() );
	// The 20 digest bytes hold 160 bits and 27 characters hold 162, so the last 29 of the 56
	// characters carry only zero bits.
	EXPECT_EQ( std::string(29, pf::base64Codes[0]), hash.substr(27) );
}

TEST( DeviceIDTest, MachineIdentityIsKeyedAndNeverUsedAsItIs )
{
	TempFolder folder;
	AppDataRoot root( folder.path() );
	const std::string machineA = "0123456789abcdef0123456789abcdef";
	const std::string machineB = "fedcba9876543210fedcba9876543210";
	folder.write( "a", machineA + "\n" );
	folder.write( "b", machineB + "\n" );

	pf::DeviceIDImpl a( folder.file("a").c_str() );
	std::string idA = a.getDeviceIdentifier().c_str();
	EXPECT_EQ( size_t(pf::DeviceIDImpl::IDENTIFIER_LENGTH), idA.size() );
	// The identifier must not contain even the first 8 characters of the machine value, and its
	// hash differs from hashing that value directly.
	EXPECT_EQ( std::string::npos, idA.find(machineA.substr(0, 8)) );
	EXPECT_NE( pf::DeviceIDImpl::hashIdentifier(machineA.c_str()), a.getDeviceIDHash() );

	// stable for one machine, different between machines, nothing stored
	EXPECT_EQ( a.getDeviceIDHash(), pf::DeviceIDImpl(folder.file("a").c_str()).getDeviceIDHash() );
	EXPECT_NE( a.getDeviceIDHash(), pf::DeviceIDImpl(folder.file("b").c_str()).getDeviceIDHash() );
	// read gives "(missing)" for an absent file, so a readable machine identity leaves no fallback
	// file behind.
	EXPECT_EQ( "(missing)", folder.read(pf::DeviceIDImpl::FALLBACK_FILE_NAME) );
}

TEST( DeviceIDTest, MachineWithoutIdentityKeepsOneRandomIdentifier )
{
	TempFolder folder;
	AppDataRoot root( folder.path() );
	folder.write( "uninitialized", "uninitialized\n" );
	// A missing machine file and one holding "uninitialized" both count as having no identity, and
	// both lead to the same stored identifier.
	const std::string machineFiles[] = { folder.file("missing"), folder.file("uninitialized") };

	std::string first = pf::DeviceIDImpl( machineFiles[0].c_str() ).getDeviceIdentifier().c_str();
	EXPECT_EQ( size_t(pf::DeviceIDImpl::IDENTIFIER_LENGTH), first.size() );
	EXPECT_EQ( first + "\n", folder.read(pf::DeviceIDImpl::FALLBACK_FILE_NAME) );
	for ( const std::string& file : machineFiles )
		EXPECT_EQ( first, pf::DeviceIDImpl(file.c_str()).getDeviceIdentifier().c_str() );

	// a damaged file is replaced by a new identifier
	folder.write( pf::DeviceIDImpl::FALLBACK_FILE_NAME, "not an identifier\n" );
	// The stored text is not an identifier, so it is rejected and a fresh identifier is made and
	// written back.
	std::string second = pf::DeviceIDImpl( machineFiles[0].c_str() ).getDeviceIdentifier().c_str();
	EXPECT_NE( first, second );
	EXPECT_EQ( second + "\n", folder.read(pf::DeviceIDImpl::FALLBACK_FILE_NAME) );
}

TEST( DeviceIDTest, FacadeGivesTheSameTextOnEveryCall )
{
	TempFolder folder;
	AppDataRoot root( folder.path() );
	pf::DeviceID id;
	lang::String hash = id.getDeviceIDHash();
	// The facade's hash has 56 characters, the length that a 40-, 41- or 42-byte identifier gives
	// above.
	EXPECT_EQ( 56, hash.length() );
	EXPECT_EQ( hash, id.getDeviceIDHash() );
	EXPECT_EQ( hash, pf::DeviceID().getDeviceIDHash() );
}


} // namespace
