#ifndef _GR_GLCALLLOG_H
#define _GR_GLCALLLOG_H


namespace gr
{


/**
 * A record of the GL calls the back end makes, kept only while switched on.
 * Every GL call of the back end goes through the wrappers of gles.h, which
 * note the call here first, so tests can see which calls a state change
 * really sends to the driver. Switched off, noting a call is one test of a flag.
 */
class GLCallLog
{
public:
	/** One call: the GL function's name and its first four arguments as integers. */
	struct Call
	{
		const char*	name;
		int			args[4];
	};

	/** Forgets earlier calls and starts recording. */
	static void			start();

	/** Stops recording; the calls recorded so far stay readable. */
	static void			stop();

	static bool			recording()						{return sm_recording;}

	static int			size();
	static const Call&	get( int index );

	/** Number of recorded calls of the named GL function. */
	static int			count( const char* name );

	/** Number of recorded calls of any GL function. */
	static int			total()							{return size();}

	/** The last recorded call of the named function, or null. */
	static const Call*	last( const char* name );

	static void			note( const char* name, int a0=0, int a1=0, int a2=0, int a3=0 )
	{
		if ( sm_recording )
			add( name, a0, a1, a2, a3 );
	}

private:
	static bool			sm_recording;

	static void			add( const char* name, int a0, int a1, int a2, int a3 );
};


} // gr


#endif // _GR_GLCALLLOG_H
