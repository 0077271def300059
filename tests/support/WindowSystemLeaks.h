#ifndef _TESTS_SUPPORT_WINDOWSYSTEMLEAKS_H
#define _TESTS_SUPPORT_WINDOWSYSTEMLEAKS_H


/**
 * The desktop's libraries keep caches and connections for the life of the
 * process (fonts, the browser engine's script heap, the message bus) and
 * never hand them back; the leak checker of the sanitized build would count
 * them as ours. Include once in a test program that opens windows. What only
 * thread-local pointers hold is named in tools/lsan.supp, which the sanitized
 * run (make test-sanitize) uses for every program.
 */
extern "C" const char* __lsan_default_suppressions()
{
	return
		"leak:libfontconfig.so\n"
		"leak:libjavascriptcoregtk-4.1.so\n"
		"leak:libdbus-1.so\n";
}


#endif // _TESTS_SUPPORT_WINDOWSYSTEMLEAKS_H
