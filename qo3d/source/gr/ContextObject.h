#ifndef _GR_CONTEXTOBJECT_H
#define _GR_CONTEXTOBJECT_H


#include <lang/Object.h>
#include <lang/Ptr.h>


namespace gr
{


/**
 * Base of everything a rendering context creates: a counted object with a
 * class code and a lock protocol around reading and writing its data.
 */
class ContextObject :
	public lang::Object
{
public:
	enum ClassId : int
	{
		CLASSID_PRIMITIVE = 0,
		CLASSID_SHADER = 1,
		CLASSID_TEXTURE = 2,
		CLASSID_CUBETEXTURE = 3,
		CLASSID_PALETTE = 4,
		CLASSID_IMAGE = 5,
	};

	/** Access bits. */
	enum LockType : int
	{
		LOCK_READ = 1,
		LOCK_WRITE = 2,
		LOCK_READWRITE = 3,
	};

	/**
	 * Locks an object for its lifetime and keeps it alive meanwhile.
	 * The object must not be null.
	 */
	class Lock
	{
	public:
		Lock( ContextObject* obj, LockType lock );
		~Lock();

		Lock( const Lock& ) = delete;
		Lock& operator=( const Lock& ) = delete;

	private:
		lang::Ptr<ContextObject>	m_obj;
	};

	explicit ContextObject( ClassId classId );

	/** Prepares for the given access; nothing in the base. */
	virtual void		lock( LockType lock );

	/** Ends the access (an implementation uploads what was written); nothing in the base. */
	virtual void		unlock();

	/** The current access; an object that does not track locks reports read and write. */
	virtual LockType	locked() const;

	ClassId				classId() const		{return m_classId;}

private:
	ClassId		m_classId;
};


} // gr


#endif // _GR_CONTEXTOBJECT_H
