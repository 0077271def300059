/*
 * Sets the root path of both application-data stream classes from one guard's constructor and
 * overwrites both with an empty path in its destructor. Copying is deleted, so no copy can reset
 * the roots early.
 */
#ifndef _TESTS_SUPPORT_APPDATAROOT_H
#define _TESTS_SUPPORT_APPDATAROOT_H


#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <string>


/** Points the application-data streams at a folder for the guard's lifetime. */
class AppDataRoot
{
public:
	explicit AppDataRoot( const std::string& path )
	{
		io::AppDataInputStream::setRootPath( path.c_str() );
		io::AppDataOutputStream::setRootPath( path.c_str() );
	}

	~AppDataRoot()
	{
		io::AppDataInputStream::setRootPath( "" );
		io::AppDataOutputStream::setRootPath( "" );
	}

	AppDataRoot( const AppDataRoot& ) = delete;
	AppDataRoot& operator=( const AppDataRoot& ) = delete;
};


#endif // _TESTS_SUPPORT_APPDATAROOT_H
