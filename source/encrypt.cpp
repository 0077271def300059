#include "encrypt.h"
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <string.h>


namespace
{


const int KEY_BYTES = 32;
const int BLOCK_BYTES = 16;

/** Frees the cipher context on every way out. */
class CipherContext
{
public:
	CipherContext() : m_ctx( EVP_CIPHER_CTX_new() )	{}
	~CipherContext()								{EVP_CIPHER_CTX_free( m_ctx );}

	CipherContext( const CipherContext& ) = delete;
	CipherContext& operator=( const CipherContext& ) = delete;

	EVP_CIPHER_CTX*	get() const						{return m_ctx;}

private:
	EVP_CIPHER_CTX*	m_ctx;
};

bool run( bool enciphering, const lang::Array<unsigned char>& key, const lang::Array<unsigned char>& in, lang::Array<unsigned char>& out )
{
	unsigned char keyBuffer[KEY_BYTES] = {};
	int keyLength = key.size() < KEY_BYTES ? key.size() : KEY_BYTES;
	if ( keyLength > 0 )
		memcpy( keyBuffer, key.begin(), keyLength );
	const unsigned char zeroVector[BLOCK_BYTES] = {};

	// Room for the input and one block of padding, which is the most either direction produces.
	out.resize( in.size() + BLOCK_BYTES );

	CipherContext ctx;
	int produced = 0;
	int last = 0;
	bool ok = ctx.get() != nullptr &&
		EVP_CipherInit_ex( ctx.get(), EVP_aes_256_cbc(), nullptr, keyBuffer, zeroVector, enciphering ? 1 : 0 ) == 1 &&
		EVP_CipherUpdate( ctx.get(), out.begin(), &produced, in.begin(), in.size() ) == 1 &&
		EVP_CipherFinal_ex( ctx.get(), out.begin() + produced, &last ) == 1;
	wipeKey( keyBuffer, sizeof(keyBuffer) );
	if ( !ok )
		return false;

	out.resize( produced + last );
	return true;
}


} // namespace


bool encrypt( const lang::Array<unsigned char>& key, const lang::Array<unsigned char>& in, lang::Array<unsigned char>& out )
{
	return run( true, key, in, out );
}

bool decrypt( const lang::Array<unsigned char>& key, const lang::Array<unsigned char>& in, lang::Array<unsigned char>& out )
{
	return run( false, key, in, out );
}

void wipeKey( unsigned char* bytes, int count )
{
	OPENSSL_cleanse( bytes, count );
}
