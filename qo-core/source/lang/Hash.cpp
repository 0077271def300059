#include <lang/Hash.h>
#include <lang/String.h>


namespace lang
{


int Hash<String>::operator()( const String& key ) const
{
	// unsigned arithmetic wraps like the 32-bit signed hash it stands for
	const char* text = key.c_str();
	const int len = key.length();
	unsigned int h = 0;
	for ( int i = 0 ; i < len ; ++i )
		h = 31u * h + (unsigned int)(int)(signed char)text[i];
	return (int)h;
}

bool Hash<String>::equals( const String& a, const String& b ) const
{
	return a == b;
}


} // lang
