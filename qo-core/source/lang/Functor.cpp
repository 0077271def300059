/*
 * Implements Functor by owning one heap clone of a FuncBase closure.
 */
#include <lang/Functor.h>
#include <lang/FuncBase.h>


namespace lang
{


Functor::Functor( const FuncBase& func ) :
	m_func( func.clone() )
{
}

Functor::Functor( const Functor& other ) :
	m_func( other.m_func->clone() )
{
}

Functor::~Functor()
{
	delete m_func;
}

Functor& Functor::operator=( const Functor& other )
{
	if ( this != &other )
	{
		// Cloning first means a failing clone leaves the old closure in place.
		FuncBase* func = other.m_func->clone();
		delete m_func;
		m_func = func;
	}
	return *this;
}

void Functor::operator()()
{
	(*m_func)();
}


} // lang
