#ifndef _TESTS_SUPPORT_TEMPFOLDER_H
#define _TESTS_SUPPORT_TEMPFOLDER_H


#include <errno.h>
#include <ftw.h>
#include <stdexcept>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/stat.h>


/** Every byte of the file at path; empty when it cannot be opened, which opened (if given) tells. */
inline std::string readFileBytes( const std::string& path, bool* opened = nullptr )
{
	std::string bytes;
	FILE* fh = fopen( path.c_str(), "rb" );
	if ( opened )
		*opened = fh != nullptr;
	if ( !fh )
		return bytes;
	char buf[4096];
	size_t got;
	while ( (got = fread(buf, 1, sizeof(buf), fh)) > 0 )
		bytes.append( buf, got );
	fclose( fh );
	return bytes;
}


/**
 * A folder of its own for one test, removed with everything in it afterwards.
 * When no folder can be made the constructor throws, which fails the test
 * before it writes anywhere else.
 */
class TempFolder
{
public:
	TempFolder()
	{
		char pattern[] = "/tmp/qo-test-XXXXXX";
		const char* made = mkdtemp( pattern );
		if ( !made )
			throw std::runtime_error( std::string("cannot make a temporary folder: ") + strerror(errno) );
		m_path = made;
	}

	~TempFolder()
	{
		if ( !m_path.empty() )
			nftw( m_path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS );
	}

	const std::string&	path() const							{return m_path;}
	std::string			file( const std::string& name ) const	{return m_path + "/" + name;}

	/** Writes bytes to the named file of the folder. */
	void write( const std::string& name, const std::string& bytes ) const
	{
		FILE* fh = fopen( file(name).c_str(), "wb" );
		if ( fh )
		{
			fwrite( bytes.data(), 1, bytes.size(), fh );
			fclose( fh );
		}
	}

	/** The named file's bytes, or "(missing)". */
	std::string read( const std::string& name ) const
	{
		bool opened = false;
		std::string bytes = readFileBytes( file(name), &opened );
		return opened ? bytes : "(missing)";
	}

	/** Number of entries in the folder, so that left-over temporary files show up. */
	int entries() const
	{
		sm_count = 0;
		nftw( m_path.c_str(), countEntry, 16, FTW_PHYS );
		return sm_count - 1;
	}

private:
	std::string	m_path;

	static inline int sm_count = 0;

	static int removeEntry( const char* path, const struct stat*, int, struct FTW* )
	{
		return remove( path );
	}

	static int countEntry( const char*, const struct stat*, int, struct FTW* )
	{
		++sm_count;
		return 0;
	}

	TempFolder( const TempFolder& );
	TempFolder& operator=( const TempFolder& );
};


#endif // _TESTS_SUPPORT_TEMPFOLDER_H
