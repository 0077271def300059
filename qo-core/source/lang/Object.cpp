/*
 * Keeps an intrusive reference count that starts at zero; release deletes the object once the
 * count drops back to zero.
 */
#include <lang/Object.h>


namespace lang
{


Object::Object() :
	m_refs( 0 )
{
}

Object::Object( const Object& ) :
	m_refs( 0 )
{
}

Object::~Object()
{
}

Object& Object::operator=( const Object& )
{
	return *this;
}

void Object::addReference()
{
	++m_refs;
}

void Object::release()
{
	if ( --m_refs == 0 )
		delete this;
}

int Object::references() const
{
	return m_refs;
}


} // lang
