#ifndef _GAMEKEYS_H
#define _GAMEKEYS_H


#include <lang/Array.h>
#include <lang/String.h>


/**
 * Where the game's secrets come from. None of them is part of the program: the two
 * cipher keys lie in a key file that the game's configuration names (the content tools
 * read the same file), and the analytics key comes from the environment. No operation here writes a key, or a part of one, to any output.
 */
class GameKeys
{
public:
	/** Bytes of each cipher key; the key file holds the content key, then the save key. */
	static const int	KEY_SIZE = 32;

	/** Environment variable that holds the analytics key. */
	static const char* const	ANALYTICS_KEY_VARIABLE;

	/** Names the key file that the game object reads its cipher keys from. */
	static void					setKeyFile( const lang::String& path );

	static const lang::String&	keyFile();

	/**
	 * Reads both cipher keys from the key file.
	 *
	 * @exception io::IOException "Key file {0} cannot be read: {1}" when it is missing or
	 *            unreadable, "Key file {0} must hold {1} bytes (content key, then save key) but holds {2}"
	 *            when its size is wrong, "No key file has been configured" when none was named.
	 */
	static void		readCipherKeys( lang::Array<unsigned char>* contentKey, lang::Array<unsigned char>* saveKey );

	/** The analytics key from the environment; empty when it has none. */
	static lang::String	analyticsKey();

private:
	static lang::String	sm_keyFile;
};


#endif // _GAMEKEYS_H
