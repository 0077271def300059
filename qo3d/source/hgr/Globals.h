#ifndef _HGR_GLOBALS_H
#define _HGR_GLOBALS_H


#include <hgr/ResourceManager.h>
#include <lang/Ptr.h>


namespace hgr
{


/**
 * The engine's process-wide record: the installed resource manager. Its
 * address lives in the engine word of lang::GlobalStorage; a null word means
 * there is no record.
 */
class Globals
{
public:
	/** The installed manager, or null. */
	lang::Ptr<ResourceManager>	m_manager;

	/** Replaces any record by a fresh one without a manager. */
	static void		init();

	/** Releases the manager and frees the record; harmless without one. */
	static void		cleanup();

	/** The record, or null when there is none. */
	static Globals*	instance();
};


} // hgr


#endif // _HGR_GLOBALS_H
