#ifndef _TESTS_SUPPORT_CONTENTTESTBED_H
#define _TESTS_SUPPORT_CONTENTTESTBED_H


#include "GameTestBed.h"
#include "Qo3dTool.h"
#include <encrypt.h>
#include <io/std/FileInputStream.h>
#include <stdio.h>
#include <string>


/**
 * A game object whose data folder and application-data folder are both the test's
 * temporary folder, with content files made by the repository's content tool under the
 * test bed's content key and save files enciphered with its save key.
 */
class ContentTestBed :
	public GameTestBed
{
public:
	ContentTestBed()
	{
		io::FileInputStream::sm_fileBundle = nullptr;
		make();
	}

	/** Packs text as the content file name (7z with one entry, enciphered). */
	void	pack( const std::string& name, const std::string& text, const std::string& entry = "entry.lua" )
	{
		folder.write( entry, text );
		runContentTool( "pack", entry, name );
	}

	/** Enciphers the folder's file source with the content key into the content file name. */
	void	encipher( const std::string& source, const std::string& name )
	{
		runContentTool( "encipher", source, name );
	}

	/** Makes a 7z archive of the folder's files in the order given. */
	void	archive( const std::string& name, const std::string& files )
	{
		const std::string command = "cd " + quoted(folder.path()) + " && 7z a -t7z -m0=lzma -bd -bso0 -bsp0 " + name + " " + files;
		if ( system(command.c_str()) != 0 )
			throw std::runtime_error( "7z failed for " + name );
	}

	/** Writes text enciphered with key bytes (the save key unless told otherwise) as a file of the folder. */
	void	writeSaveFile( const std::string& name, const std::string& text, bool withSaveKey = true )
	{
		lang::Array<unsigned char> key = withSaveKey ? game->saveKey() : game->contentKey();
		lang::Array<unsigned char> plain, ciphered;
		for ( char c : text )
			plain.add( static_cast<unsigned char>(c) );
		if ( !encrypt(key, plain, ciphered) )
			throw std::runtime_error( "cannot encipher a fixture" );
		folder.write( name, std::string(reinterpret_cast<const char*>(ciphered.begin()), ciphered.size()) );
	}

	std::string	read( const std::string& name ) const		{return folder.read( name );}

	bool	exists( const std::string& name ) const
	{
		return read( name ) != "(missing)";
	}

	std::string	text( const lang::Array<char>& bytes ) const
	{
		return std::string( bytes.begin(), bytes.size() );
	}

private:
	void	runContentTool( const char* command, const std::string& source, const std::string& output )
	{
		const std::string args = std::string(command) + " " + quoted(folder.file("gamekeys.bin")) + " " +
			quoted(folder.file(source)) + " " + quoted(folder.file(output));
		if ( runTool("content.py", args) != 0 )
			throw std::runtime_error( "content.py failed: " + args );
	}
};


#endif // _TESTS_SUPPORT_CONTENTTESTBED_H
