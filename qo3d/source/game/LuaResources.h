#ifndef _GAME_LUARESOURCES_H
#define _GAME_LUARESOURCES_H


#include <game/Resources.h>
#include <lua/LuaObject.h>
#include <lang/String.h>


namespace gr {
	class Context;}


namespace game
{


/**
 * The script face of the resource registry: the global "res", whose 44
 * methods load and release resources, draw sprites and texts, answer sizes,
 * texts and font metrics, set the clip rectangle, drive the sound and open
 * URLs. Each method checks its script arguments, calls the embedded
 * registry and pushes the result.
 */
class LuaResources :
	public lua::LuaObject
{
public:
	/** Builds the registry over the context, registers the methods and publishes the global "res". */
	LuaResources( lua::LuaState* state, gr::Context* context );
	~LuaResources();

	Resources*	getResources()				{return &m_resources;}

	void	setPath( lang::String folder );
	void	setMasterVolume( float volume );
	float	getMasterVolume() const;

private:
	Resources	m_resources;

	void	registerMethods();

	// typed methods: arguments checked and read by the dispatcher
	void			createAudioOutput( float channels, float bitsPerSample, float samplesPerSecond );
	void			createAudioInput( float channels, float bitsPerSample, float samplesPerSecond );
	void			releaseSpriteSheet( lang::String file );
	void			releaseCompoSpriteSet( lang::String file );
	void			releaseFont( lang::String file );
	void			releaseTextGroupSet( lang::String file );
	void			loadLocale( lang::String setKey, lang::String locale );
	void			useLocale( lang::String locale );
	void			useFont( lang::String fontKey );
	void			setClipRect( float x, float y, float width, float height );
	lang::String	getString( lang::String setKey, lang::String id );
	void			stopAudio( lang::String key );
	void			stopAllAudio();
	float			getStringWidth( lang::String text );
	float			getFontMaxAscending();
	float			getFontMaxDescending();
	float			getFontLeading();
	float			getFontTracking();
	float			getFontHeight();
	lang::String	getLocale();
	void			startAudioOutput();
	void			stopAudioOutput();
	void			startAudioInput();
	void			stopAudioInput();
	void			setTrackVolume( float volume, float track );
	float			getTrackVolume( float track );
	bool			openURL( lang::String url );

	// stack methods: read their own arguments and return the number of results
	int		createSpriteSheet( lua::LuaState* state );
	int		createCompoSpriteSet( lua::LuaState* state );
	int		createBitmapFont( lua::LuaState* state );
	int		createSystemFont( lua::LuaState* state );
	int		createTextGroupSet( lua::LuaState* state );
	int		createAudio( lua::LuaState* state );
	int		drawSprite( lua::LuaState* state );
	int		drawString( lua::LuaState* state );
	int		playAudio( lua::LuaState* state );
	int		isAudioPlaying( lua::LuaState* state );
	int		getSpriteBounds( lua::LuaState* state );
	int		getSpritePivot( lua::LuaState* state );
	int		getCompoSpriteBounds( lua::LuaState* state );
	int		getCompoSpriteData( lua::LuaState* state );

	template <class M> void	registerTyped( const char* name, M method );
};


} // game


#endif // _GAME_LUARESOURCES_H
