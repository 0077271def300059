/*
 * Keeps a formatted message. The message constructor renders it once into a 256-byte buffer for
 * the debug trace, and showExceptionDialog renders it again as a String.
 */
#include <lang/Throwable.h>
#include <lang/Debug.h>
#include <stdio.h>


namespace lang
{


Throwable::Throwable()
{
}

Throwable::Throwable( const Format& msg ) :
	m_msg( msg )
{
	char buf[256];
	m_msg.format( buf, sizeof(buf) );
	Debug::printf( "Created Throwable( \"%s\" )\n", buf );
}

const Format& Throwable::getMessage() const
{
	return m_msg;
}

void Throwable::showExceptionDialog() const
{
	String msg = m_msg.format();
	printf( "EXCEPTION: %s\n", msg.c_str() );
}


} // lang
