#include <hgr/Globals.h>
#include <lang/GlobalStorage.h>
#include <lang/throwError.h>
#include <new>


namespace hgr
{


Globals* Globals::instance()
{
	return static_cast<Globals*>( lang::GlobalStorage::sm_instance.m_engineGlobals );
}

void Globals::init()
{
	cleanup();
	Globals* globals = new( std::nothrow ) Globals;
	if ( !globals )
		lang::throw_OutOfMemoryException();
	lang::GlobalStorage::sm_instance.m_engineGlobals = globals;
}

void Globals::cleanup()
{
	Globals* globals = instance();
	// the slot is cleared first, so a manager's destructor never sees a half-gone record
	lang::GlobalStorage::sm_instance.m_engineGlobals = nullptr;
	delete globals;
}


} // hgr
