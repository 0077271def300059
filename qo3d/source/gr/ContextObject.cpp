/*
 * A Lock calls lock on construction and unlock on destruction; the base object's lock calls do
 * nothing and report read and write access.
 */
#include <gr/ContextObject.h>


namespace gr
{


ContextObject::Lock::Lock( ContextObject* obj, LockType lock ) :
	m_obj( obj )
{
	m_obj->lock( lock );
}

ContextObject::Lock::~Lock()
{
	if ( m_obj )
		m_obj->unlock();
}

ContextObject::ContextObject( ClassId classId ) :
	m_classId( classId )
{
}

void ContextObject::lock( LockType )
{
}

void ContextObject::unlock()
{
}

ContextObject::LockType ContextObject::locked() const
{
	return LOCK_READWRITE;
}


} // gr
