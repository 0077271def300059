#ifndef _FRAMEWORK_APP_H
#define _FRAMEWORK_APP_H


#include <framework/TouchEvent.h>
#include <gr/Context.h>
#include <io/PathName.h>
#include <lang/Array.h>
#include <lang/String.h>


namespace framework
{


class OSInterface;

/** Names of the key codes 0..88, followed by a null entry. */
extern const char* const s_keysz[];


/**
 * Base of the one application object of the process. The shell feeds it
 * frame steps, keys, touches and activation changes and reads back the
 * quit request; the game derives its application class from it.
 */
class App
{
public:
	enum KeyType
	{
		KEY_NONE,
		KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I, KEY_J, KEY_K, KEY_L, KEY_M,
		KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R, KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z,
		KEY_PAGEDOWN, KEY_PAGEUP, KEY_HOME, KEY_END, KEY_INSERT, KEY_DELETE, KEY_RETURN,
		KEY_SHIFT, KEY_CONTROL, KEY_TAB, KEY_SPACE, KEY_BACKSPACE, KEY_PAUSE, KEY_ESCAPE,
		KEY_F1, KEY_F2, KEY_F3, KEY_F4, KEY_F5, KEY_F6, KEY_F7, KEY_F8, KEY_F9, KEY_F10,
		KEY_F11, KEY_F12,
		KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN,
		KEY_LBUTTON, KEY_MBUTTON, KEY_RBUTTON,
		KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9,
		KEY_MULTIPLY, KEY_ADD, KEY_SUBTRACT, KEY_DIVIDE, KEY_LEFTSOFT, KEY_RIGHTSOFT,
		KEY_MIDDLE, KEY_ASTERISK, KEY_HASH, KEY_CLEAR, KEY_EDIT, KEY_SEND,
		KEY_VOLUME_UP, KEY_VOLUME_DOWN, KEY_GAMING_A, KEY_GAMING_B, KEY_BACK, KEY_MENU, KEY_ALT,
		KEY_COUNT
	};

	/** The start-up record that the shell fills and the game's configure adjusts. */
	class Configuration
	{
	public:
		lang::String		name;
		int					width;
		int					height;
		/** 32 selects an 8-bit-per-channel RGBA surface, anything else RGB 5-6-5. */
		int					bits;
		bool				fullscreen;
		bool				showCursor;
		bool				depthbuffer;
		bool				stencilbuffer;
		bool				captureMouse;
		int					iconResourceID;
		const char**		usedShaders;
		const char**		usedParticles;
		int					idleTime;
		bool				debugMemoryAllocs;
		/** Display orientation code 0..3 of the rendering context. */
		int					orientation;
		lang::String		dbusInterface;
		/** Frames per second of the frame timer. */
		int					framerate;
		lang::String		publisher;
		lang::String		product;
		/** Renderer back-end values of the rendering context. */
		lang::Array<gr::Context::PlatformType>	renderer;
		bool				singleton;

		Configuration();
	};

	explicit App( OSInterface* os );

	virtual ~App();

	/** One frame step of dt seconds; the shell always passes 3 as the last argument. */
	virtual void	update( float dt, gr::Context* context, int flags ) = 0;

	virtual void	keyDown( KeyType key );
	virtual void	keyUp( KeyType key );
	virtual void	orientationChanged();
	virtual void	resolutionChanged();
	virtual void	mouseMove( int x, int y );
	virtual void	mouseWheel( int delta );

	/** Appends the touch to the active touches. */
	virtual void	touchBegan( const TouchEvent& touch );

	/** Replaces the first active touch with the same id. */
	virtual void	touchMoved( const TouchEvent& touch );

	/** Removes the first active touch with the same id. */
	virtual void	touchEnded( const TouchEvent& touch );

	/** Releases every key and forgets every touch, whichever way activation goes. */
	virtual void	activate( bool active );

	virtual bool	activateAudio( bool active );

	/** The application object, or null when there is none. */
	static App*		get();

	static bool		initialized();

	/** Destroys the application object, then clears both application-data roots. */
	static void		deleteApp();

	/** Asks the shell to end the process after the current frame. */
	void			quit( int code );

	bool			quitRequested() const					{return m_quit;}

	int				exitCode() const						{return m_exitCode;}

	void			setKeyDown( KeyType key, bool down )	{m_keyDown[key] = down;}

	bool			isKeyDown( KeyType key ) const			{return m_keyDown[key];}

	const lang::Array<TouchEvent>&	touches() const			{return m_touches;}

	static const char*	toString( KeyType key )				{return s_keysz[key];}

	/** Folder of the application's data below the platform's default data path. */
	void			setDataPath( const lang::String& path );

	const io::PathName&	dataPath() const					{return m_dataPath;}

	/** Full path of a data file: default data path, data path and name joined. */
	lang::String	path( const lang::String& name ) const;

	App( const App& ) = delete;
	App& operator=( const App& ) = delete;

private:
	OSInterface*			m_os;
	io::PathName			m_dataPath;
	bool					m_keyDown[KEY_COUNT];
	bool					m_quit;
	int						m_exitCode;
	lang::Array<TouchEvent>	m_touches;

	int		findTouch( intptr_t id ) const;
	void	releaseKeys();
};


} // framework


#endif // _FRAMEWORK_APP_H
