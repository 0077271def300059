#ifndef _PF_PLATFORMLOOP_H
#define _PF_PLATFORMLOOP_H


namespace gr {
class Context;}


namespace pf
{


/**
 * Platform services that need the frame loop's attention of their own, also
 * while the game's updates are stopped: a playing video draws its frames, a
 * web view's window system handles its events. The application shell calls
 * pump once every pass of its loop.
 */
class PlatformLoop
{
public:
	class Client
	{
	public:
		/** Does the client's work for one pass; true while it needs passes at frame rate. */
		virtual bool	pump( gr::Context* context ) = 0;

	protected:
		~Client() {}
	};

	/** Adds a client unless it is already there. */
	static void		add( Client* client );

	/** Removes the client; may be called from inside its own pump. */
	static void		remove( Client* client );

	/**
	 * Pumps every client once.
	 * @param context The rendering context of the application's view, or null before there is one.
	 * @return True when a client needs the next pass soon, so the loop must not wait long for events.
	 */
	static bool		pump( gr::Context* context );

	/** True while any client is registered. */
	static bool		hasClients();
};


} // pf


#endif // _PF_PLATFORMLOOP_H
