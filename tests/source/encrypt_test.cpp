/*
 * Tests encrypt and decrypt as AES-256-CBC with a zero initialisation vector and block padding.
 * The cases cover ciphertext sizes and round trips, how the key's length is handled, agreement
 * with the openssl command and decryption failures. The helpers convert between strings and byte
 * arrays and build keys whose bytes count up from 1.
 */
#include "TempFolder.h"
#include <encrypt.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <string>


namespace
{


lang::Array<unsigned char> bytesOf( const std::string& text )
{
	lang::Array<unsigned char> bytes;
	for ( char c : text )
		bytes.add( static_cast<unsigned char>(c) );
	return bytes;
}

std::string textOf( const lang::Array<unsigned char>& bytes )
{
	return std::string( reinterpret_cast<const char*>(bytes.begin()), bytes.size() );
}

// Bytes 1, 2, 3 and so on, so a shorter key is a prefix of a longer one, which the key-length test
// relies on.
lang::Array<unsigned char> countingKey( int size )
{
	lang::Array<unsigned char> key;
	for ( int i = 0; i < size; ++i )
		key.add( static_cast<unsigned char>(0x01 + i) );
	return key;
}

// Two lowercase hex digits per byte, the form openssl's -K option takes. digits holds the two
// digits and the terminator.
std::string hexOf( const lang::Array<unsigned char>& bytes, int count )
{
	std::string hex;
	char digits[3];
	for ( int i = 0; i < count; ++i )
	{
		snprintf( digits, sizeof(digits), "%02x", bytes[i] );
		hex += digits;
	}
	return hex;
}


} // namespace


TEST( EncryptTest, SizesFollowThePaddingAndRoundTrip )
{
	struct Case { int plain; int ciphered; };
	// Padding fills up to the next multiple of 16 and adds a whole block when the length already
	// is one. So 15 becomes 16, 16 becomes 32, and 1000 becomes 1008.
	const Case cases[] = { {0, 16}, {15, 16}, {16, 32}, {31, 32}, {1000, 1008} };
	lang::Array<unsigned char> key = countingKey( 32 );
	for ( const Case& c : cases )
	{
		std::string plain;
		for ( int i = 0; i < c.plain; ++i )
			plain += char( 'a' + i % 26 );
		lang::Array<unsigned char> ciphered, back;
		ASSERT_TRUE( encrypt(key, bytesOf(plain), ciphered) ) << c.plain;
		EXPECT_EQ( c.ciphered, ciphered.size() ) << c.plain;
		ASSERT_TRUE( decrypt(key, ciphered, back) ) << c.plain;
		EXPECT_EQ( plain, textOf(back) );
	}
}

TEST( EncryptTest, OnlyTheFirst32KeyBytesCountAndShortKeysAreZeroFilled )
{
	lang::Array<unsigned char> plain = bytesOf( "the same text either way" );
	lang::Array<unsigned char> withFirst32, withMore, withShort, withZeroFilled;
	ASSERT_TRUE( encrypt(countingKey(32), plain, withFirst32) );
	ASSERT_TRUE( encrypt(countingKey(40), plain, withMore) );
	EXPECT_EQ( textOf(withFirst32), textOf(withMore) );

	// countingKey(5) padded with zero bytes to 32 must encipher exactly like the short key itself.
	lang::Array<unsigned char> filled = countingKey( 5 );
	filled.resize( 32 );
	ASSERT_TRUE( encrypt(countingKey(5), plain, withShort) );
	ASSERT_TRUE( encrypt(filled, plain, withZeroFilled) );
	EXPECT_EQ( textOf(withShort), textOf(withZeroFilled) );
	EXPECT_NE( textOf(withFirst32), textOf(withShort) );
}

TEST( EncryptTest, MatchesTheOpensslCommandWithAZeroVector )
{
	TempFolder folder;
	const std::string plain = "Known answer: thirty-three bytes.";
	folder.write( "plain.bin", plain );
	lang::Array<unsigned char> key = countingKey( 32 );
	const std::string command = "openssl enc -aes-256-cbc -K " + hexOf(key, 32) +
		" -iv 00000000000000000000000000000000 -in '" + folder.file("plain.bin") + "' -out '" + folder.file("cipher.bin") + "'";
	// Needs the openssl command on the path. The 33 plain bytes pad to three blocks, 48 bytes.
	ASSERT_EQ( 0, system(command.c_str()) );

	std::string expected;
	FILE* fh = fopen( folder.file("cipher.bin").c_str(), "rb" );
	ASSERT_NE( nullptr, fh );
	for ( int c; (c = fgetc(fh)) != EOF; )
		expected += char( c );
	fclose( fh );

	lang::Array<unsigned char> ciphered;
	ASSERT_TRUE( encrypt(key, bytesOf(plain), ciphered) );
	EXPECT_EQ( 48u, expected.size() );
	EXPECT_EQ( expected, textOf(ciphered) );
}

TEST( EncryptTest, DecipheringFailsOnBadLengthsAndOtherKeys )
{
	lang::Array<unsigned char> ciphered, out;
	ASSERT_TRUE( encrypt(countingKey(32), bytesOf("some save text"), ciphered) );

	lang::Array<unsigned char> otherKey = countingKey( 32 );
	otherKey[0] = 0x7f;
	// A wrong key nearly always leaves invalid padding behind; these bytes do.
	EXPECT_FALSE( decrypt(otherKey, ciphered, out) );

	lang::Array<unsigned char> cut = ciphered;
	// 15 bytes is not a whole block, and neither the empty input nor the 35-byte text below is a
	// positive multiple of 16.
	cut.resize( 15 );
	EXPECT_FALSE( decrypt(countingKey(32), cut, out) );
	EXPECT_FALSE( decrypt(countingKey(32), lang::Array<unsigned char>(), out) );
	EXPECT_FALSE( decrypt(countingKey(32), bytesOf("plain text, not a ciphertext at all"), out) );
}
