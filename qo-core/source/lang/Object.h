#ifndef _LANG_OBJECT_H
#define _LANG_OBJECT_H


namespace lang
{


/**
 * Base of reference-counted classes. The count is a plain integer:
 * objects shared between threads must be guarded by the sharing code.
 */
class Object
{
public:
	Object();

	/** A copy starts unreferenced; the source's count is not copied. */
	Object( const Object& );

	virtual ~Object();

	/** Keeps the count of this object as it is. */
	Object&	operator=( const Object& );

	void	addReference();

	/** Deletes the object when the last reference goes. */
	void	release();

	int		references() const;

private:
	int		m_refs;
};


} // lang


#endif // _LANG_OBJECT_H
