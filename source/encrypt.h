#ifndef _ENCRYPT_H
#define _ENCRYPT_H


#include <lang/Array.h>


/*
 * The game's cipher: AES-256 in CBC mode with PKCS#7 padding and an all-zero
 * initialisation vector, the same for content files and save files. The stored
 * form is the bare ciphertext: n plain bytes become 16 x (n div 16 + 1) bytes.
 *
 * The key's first 32 bytes are used; a shorter key is filled up with zero bytes.
 * Neither function keeps state, so both may run on several threads at once.
 */

/** Enciphers in into out; false on any cipher error, and out's content is then of no use. */
bool	encrypt( const lang::Array<unsigned char>& key, const lang::Array<unsigned char>& in, lang::Array<unsigned char>& out );

/** Deciphers in into out; false on any cipher error (bad length, bad padding), and out's content is then of no use. */
bool	decrypt( const lang::Array<unsigned char>& key, const lang::Array<unsigned char>& in, lang::Array<unsigned char>& out );

/** Overwrites key bytes with zeros before their memory is given back, in a way the compiler cannot leave out. */
void	wipeKey( unsigned char* bytes, int count );


#endif // _ENCRYPT_H
