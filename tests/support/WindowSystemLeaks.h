#ifndef _TESTS_SUPPORT_WINDOWSYSTEMLEAKS_H
#define _TESTS_SUPPORT_WINDOWSYSTEMLEAKS_H


/**
 * The desktop's libraries keep caches and connections for the life of the
 * process (fonts, the browser engine's script heap, the message bus) and
 * never hand them back; the leak checker of the sanitized build would count
 * them as ours. Include once in a test program that opens windows.
 *
 * The browser engine is opened at run time, and the leak checker's thread walk
 * crashes on the thread-local blocks the dynamic loader adds for such a library;
 * so thread-local memory is left out of the checker's roots. What then looks lost
 * is memory that only thread-local pointers hold (the loader's own tables, SDL's
 * per-thread state), which is named here as well. Everything else is still checked.
 */
extern "C" const char* __lsan_default_options()
{
	return "use_tls=0";
}

extern "C" const char* __lsan_default_suppressions()
{
	return
		"leak:libfontconfig.so\n"
		"leak:libjavascriptcoregtk-4.1.so\n"
		"leak:libdbus-1.so\n"
		"leak:libglib-2.0.so\n"
		"leak:_dl_map_object_deps\n"
		"leak:add_to_global_resize\n"
		"leak:_dl_resize_dtv\n"
		"leak:libSDL2-2.0.so\n";
}


#endif // _TESTS_SUPPORT_WINDOWSYSTEMLEAKS_H
