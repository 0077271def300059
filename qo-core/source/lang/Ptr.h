#ifndef _LANG_PTR_H
#define _LANG_PTR_H


namespace lang
{


/**
 * Intrusive smart pointer to a class derived from lang::Object.
 * Copies add a reference; releasing the last one deletes the object.
 */
template <class T> class Ptr
{
public:
	Ptr() :
		m_obj( 0 )
	{
	}

	Ptr( T* obj ) :
		m_obj( obj )
	{
		if ( m_obj )
			m_obj->addReference();
	}

	Ptr( const Ptr<T>& other ) :
		m_obj( other.m_obj )
	{
		if ( m_obj )
			m_obj->addReference();
	}

	/** Lets a pointer to a derived class convert to a pointer to its base. */
	template <class U> Ptr( const Ptr<U>& other ) :
		m_obj( other.ptr() )
	{
		if ( m_obj )
			m_obj->addReference();
	}

	~Ptr()
	{
		if ( m_obj )
			m_obj->release();
	}

	Ptr<T>& operator=( const Ptr<T>& other )
	{
		return *this = other.m_obj;
	}

	/** The new object is referenced before the old one is released, so self-assignment is safe. */
	Ptr<T>& operator=( T* obj )
	{
		if ( obj )
			obj->addReference();
		if ( m_obj )
			m_obj->release();
		m_obj = obj;
		return *this;
	}

	template <class U> Ptr<T>& operator=( const Ptr<U>& other )
	{
		return *this = other.ptr();
	}

	T*		operator->() const		{return m_obj;}
	T&		operator*() const		{return *m_obj;}
	operator T*() const				{return m_obj;}
	T*		ptr() const				{return m_obj;}

private:
	T*		m_obj;
};


} // lang


#endif // _LANG_PTR_H
