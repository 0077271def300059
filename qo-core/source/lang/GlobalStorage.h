#ifndef _LANG_GLOBALSTORAGE_H
#define _LANG_GLOBALSTORAGE_H


namespace lang
{


class lang_Globals;


/**
 * The one record through which the library and the engine reach their
 * process-wide singletons. Static initialisation zeroes it before any
 * code runs, so a null word means the singleton is not made yet.
 */
class GlobalStorage
{
public:
	/** Word 0: the engine resource manager's globals cell, owned by the engine. */
	void*			m_engineGlobals;

	/** Word 1: the scratch arena of lang::ByteTempBuffer, made on first use. */
	lang_Globals*	m_langGlobals;

	/** Word 2: no user. */
	void*			m_reserved;

	/** Word 3: the application object, owned by the application base class. */
	void*			m_app;

	static GlobalStorage	sm_instance;
};


} // lang


#endif // _LANG_GLOBALSTORAGE_H
