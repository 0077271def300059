/*
 * Exposes a resource manager to Lua scripts as the global table "res". Methods with fixed
 * parameter types are registered through a typed dispatcher that converts their arguments. Methods
 * with optional or variable arguments read the raw Lua stack themselves and return the number of
 * results they push. Script numbers arrive as floats and are truncated to int wherever an integer
 * is needed.
 */
#include <game/LuaResources.h>
#include <game/CompoSprite.h>
#include <audio/AudioConfiguration.h>
#include <audio/AudioOutput.h>
#include <gr/Rect.h>
#include <lua/LuaRawMethodDispatcher.h>
#include <lua/LuaState.h>
#include <pf/Launcher.h>
#include <math.h>


namespace game
{


namespace
{
	/** A script number truncated toward zero; values beyond int and NaN are cut to the range and to 0. */
	int truncated( float value )
	{
		// Only NaN compares unequal to itself, so NaN becomes 0. Examples: 3.9 gives 3, -3.9 gives
		// -3, and 1e10 gives 2147483647.
		if ( !(value == value) )
			return 0;
		if ( value >= 2147483647.f )
			return 2147483647;
		if ( value <= -2147483648.f )
			return -2147483647 - 1;
		return (int)value;
	}

	audio::AudioConfiguration configurationOf( float channels, float bitsPerSample, float samplesPerSecond )
	{
		audio::AudioConfiguration config;
		config.channels = truncated( channels );
		config.bitsPerSample = truncated( bitsPerSample );
		config.samplesPerSecond = truncated( samplesPerSecond );
		return config;
	}

	/** The reload flag of the create methods: a boolean second argument, false otherwise. */
	bool reloadFlag( lua::LuaState* state )
	{
		// Only an actual true boolean at position 2 asks for a reload. A number or a string there
		// reads as false.
		return state->top() >= 2 && state->isBoolean(2) && state->toBoolean(2);
	}

	/** Position of the sprite name for the size and pivot methods: 1 alone, else 2 (colon form). */
	int namePosition( lua::LuaState* state )
	{
		// A single argument is the name in the dot form, res.getSpriteBounds("a"). Any other count
		// takes the name from position 2, as the colon form puts the table first.
		return state->top() == 1 ? 1 : 2;
	}
}


LuaResources::LuaResources( lua::LuaState* state, gr::Context* context ) :
	lua::LuaObject( state ),
	m_resources( context )
{
	registerMethods();
	// The methods are registered before the table is published as "res".
	state->globals().setTable( "res", *this );
}

LuaResources::~LuaResources()
{
}

template <class M> void LuaResources::registerTyped( const char* name, M method )
{
	// The functor binds this object to the method, and the dispatcher converts the stack arguments
	// to the method's parameter types.
	lua::LuaFunctor functor( this, method );
	registerClosure( name, &functor, lua::LuaRawMethodDispatcher<LuaResources, M>::dispatch );
}

void LuaResources::registerMethods()
{
	registerTyped( "setPath", &LuaResources::setPath );
	registerLuaMethod( "createSpriteSheet", this, &LuaResources::createSpriteSheet );
	registerLuaMethod( "createCompoSpriteSet", this, &LuaResources::createCompoSpriteSet );
	registerLuaMethod( "createBitmapFont", this, &LuaResources::createBitmapFont );
	registerLuaMethod( "createSystemFont", this, &LuaResources::createSystemFont );
	registerLuaMethod( "createTextGroupSet", this, &LuaResources::createTextGroupSet );
	registerTyped( "createAudioOutput", &LuaResources::createAudioOutput );
	registerTyped( "createAudioInput", &LuaResources::createAudioInput );
	registerLuaMethod( "createAudio", this, &LuaResources::createAudio );
	registerTyped( "releaseSpriteSheet", &LuaResources::releaseSpriteSheet );
	registerTyped( "releaseCompoSpriteSet", &LuaResources::releaseCompoSpriteSet );
	registerTyped( "releaseFont", &LuaResources::releaseFont );
	registerTyped( "releaseTextGroupSet", &LuaResources::releaseTextGroupSet );
	registerTyped( "loadLocale", &LuaResources::loadLocale );
	registerTyped( "useLocale", &LuaResources::useLocale );
	registerTyped( "useFont", &LuaResources::useFont );
	registerLuaMethod( "drawSprite", this, &LuaResources::drawSprite );
	// Both script names share one handler and follow the same argument rules.
	registerLuaMethod( "drawCompoSprite", this, &LuaResources::drawSprite );
	registerLuaMethod( "drawString", this, &LuaResources::drawString );
	registerTyped( "setClipRect", &LuaResources::setClipRect );
	registerTyped( "getString", &LuaResources::getString );
	registerLuaMethod( "playAudio", this, &LuaResources::playAudio );
	registerTyped( "stopAudio", &LuaResources::stopAudio );
	registerTyped( "stopAllAudio", &LuaResources::stopAllAudio );
	registerLuaMethod( "isAudioPlaying", this, &LuaResources::isAudioPlaying );
	registerLuaMethod( "getSpriteBounds", this, &LuaResources::getSpriteBounds );
	registerLuaMethod( "getSpritePivot", this, &LuaResources::getSpritePivot );
	registerLuaMethod( "getCompoSpriteBounds", this, &LuaResources::getCompoSpriteBounds );
	registerLuaMethod( "getCompoSpriteData", this, &LuaResources::getCompoSpriteData );
	registerTyped( "getStringWidth", &LuaResources::getStringWidth );
	registerTyped( "getFontMaxAscending", &LuaResources::getFontMaxAscending );
	registerTyped( "getFontMaxDescending", &LuaResources::getFontMaxDescending );
	registerTyped( "getFontLeading", &LuaResources::getFontLeading );
	registerTyped( "getFontTracking", &LuaResources::getFontTracking );
	registerTyped( "getFontHeight", &LuaResources::getFontHeight );
	registerTyped( "getLocale", &LuaResources::getLocale );
	registerTyped( "startAudioOutput", &LuaResources::startAudioOutput );
	registerTyped( "stopAudioOutput", &LuaResources::stopAudioOutput );
	registerTyped( "startAudioInput", &LuaResources::startAudioInput );
	registerTyped( "stopAudioInput", &LuaResources::stopAudioInput );
	registerTyped( "setMasterVolume", &LuaResources::setMasterVolume );
	registerTyped( "setTrackVolume", &LuaResources::setTrackVolume );
	registerTyped( "getTrackVolume", &LuaResources::getTrackVolume );
	registerTyped( "openURL", &LuaResources::openURL );
}

// ---- native operations and typed methods ----------------------------------------------------

void LuaResources::setPath( lang::String folder )
{
	m_resources.setPath( folder );
}

void LuaResources::setMasterVolume( float volume )
{
	m_resources.setMasterVolume( volume );
}

float LuaResources::getMasterVolume() const
{
	return m_resources.getMasterVolume();
}

void LuaResources::createAudioOutput( float channels, float bitsPerSample, float samplesPerSecond )
{
	m_resources.createAudioOutput( configurationOf(channels, bitsPerSample, samplesPerSecond) );
}

void LuaResources::createAudioInput( float channels, float bitsPerSample, float samplesPerSecond )
{
	m_resources.createAudioInput( configurationOf(channels, bitsPerSample, samplesPerSecond) );
}

void LuaResources::releaseSpriteSheet( lang::String file )		{m_resources.releaseSpriteSheet( file );}
void LuaResources::releaseCompoSpriteSet( lang::String file )	{m_resources.releaseCompoSpriteSet( file );}
void LuaResources::releaseFont( lang::String file )				{m_resources.releaseFont( file );}
void LuaResources::releaseTextGroupSet( lang::String file )		{m_resources.releaseTextGroupSet( file );}
void LuaResources::loadLocale( lang::String setKey, lang::String locale )	{m_resources.loadLocale( setKey, locale );}
void LuaResources::useLocale( lang::String locale )				{m_resources.useLocale( locale );}
void LuaResources::useFont( lang::String fontKey )				{m_resources.useFont( fontKey );}

void LuaResources::setClipRect( float x, float y, float width, float height )
{
	// The rect is built from its corners, each truncated separately. Example: x 10 and width 20.5
	// give a right edge of truncated(30.5) = 30.
	m_resources.setClipRect( gr::Rect(truncated(x), truncated(y), truncated(x + width), truncated(y + height)) );
}

lang::String LuaResources::getString( lang::String setKey, lang::String id )
{
	return m_resources.getString( setKey, id );
}

void LuaResources::stopAudio( lang::String key )		{m_resources.stopAudio( key );}
void LuaResources::stopAllAudio()						{m_resources.stopAllAudio();}

float LuaResources::getStringWidth( lang::String text )
{
	// The largest count asks for the whole text, which the font clamps to its length.
	return (float)m_resources.getStringWidth( text, 0, 2147483647 );
}

float LuaResources::getFontMaxAscending()		{return (float)m_resources.getFontMaxAscending();}
float LuaResources::getFontMaxDescending()		{return (float)m_resources.getFontMaxDescending();}
float LuaResources::getFontLeading()			{return (float)m_resources.getFontLeading();}
float LuaResources::getFontTracking()			{return (float)m_resources.getFontTracking();}
float LuaResources::getFontHeight()				{return (float)m_resources.getFontHeight();}
lang::String LuaResources::getLocale()			{return m_resources.getLocale();}
void LuaResources::startAudioOutput()			{m_resources.startAudioOutput();}
void LuaResources::stopAudioOutput()			{m_resources.stopAudioOutput();}
void LuaResources::startAudioInput()			{m_resources.startAudioInput();}
void LuaResources::stopAudioInput()				{m_resources.stopAudioInput();}

void LuaResources::setTrackVolume( float volume, float track )
{
	audio::AudioOutput* output = m_resources.getAudioOutput();
	// Without an audio output, setting a volume does nothing and getTrackVolume returns 0.
	if ( output )
		output->setTrackVolume( volume, truncated(track) );
}

float LuaResources::getTrackVolume( float track )
{
	audio::AudioOutput* output = m_resources.getAudioOutput();
	return output ? output->getTrackVolume( truncated(track) ) : 0.f;
}

bool LuaResources::openURL( lang::String url )
{
	// A new launcher is created for each call and released by the Ptr when the call ends.
	lang::Ptr<pf::Launcher> launcher = new pf::Launcher;
	return launcher->openURL( url );
}

// ---- stack methods ----------------------------------------------------------------------------

int LuaResources::createSpriteSheet( lua::LuaState* state )
{
	// The file name is at position 1, and an optional reload flag is at position 2.
	const lang::String file = state->toString( 1 );
	m_resources.createSpriteSheet( file, reloadFlag(state) );
	return 0;
}

int LuaResources::createCompoSpriteSet( lua::LuaState* state )
{
	const lang::String file = state->toString( 1 );
	m_resources.createCompoSpriteSet( file, reloadFlag(state) );
	return 0;
}

int LuaResources::createBitmapFont( lua::LuaState* state )
{
	const lang::String file = state->toString( 1 );
	m_resources.createBitmapFont( file, reloadFlag(state) );
	return 0;
}

int LuaResources::createSystemFont( lua::LuaState* state )
{
	const lang::String file = state->toString( 1 );
	m_resources.createSystemFont( file, reloadFlag(state) );
	return 0;
}

int LuaResources::createTextGroupSet( lua::LuaState* state )
{
	const lang::String file = state->toString( 1 );
	m_resources.createTextGroupSet( file, reloadFlag(state) );
	return 0;
}

int LuaResources::createAudio( lua::LuaState* state )
{
	const lang::String file = state->toString( 1 );
	const lang::String key = state->toString( 2 );
	// stream defaults to true only when there is no third argument. A third argument that is
	// present goes through toBoolean.
	const bool stream = state->top() >= 3 ? state->toBoolean( 3 ) : true;
	m_resources.createAudio( file, key, stream );
	return 0;
}

int LuaResources::drawSprite( lua::LuaState* state )
{
	// in the colon form the table sits at 1 and the name comes second
	const int base = state->isNumber( 2 ) ? 1 : 2;
	const int args = state->top() - (base - 1);

	const lang::String name = state->toString( base );
	const float x = state->toNumber( base + 1 );
	const float y = state->toNumber( base + 2 );
	// By default the sprite's pivot lands on (x, y). Each optional word sets the half it names, so
	// "TOP", "LEFT" works in either order, and a second word for the same half overrides the
	// first.
	Anchor anchor = {Anchor::VPIVOT, Anchor::HPIVOT};
	if ( args >= 4 )
		anchor.fromString( state->toString(base + 3) );
	if ( args >= 5 )
		anchor.fromString( state->toString(base + 4) );

	// Only when both width and height are given is the sized overload used.
	if ( args >= 7 )
	{
		const float width = state->toNumber( base + 5 );
		const float height = state->toNumber( base + 6 );
		m_resources.drawSprite( name, x, y, width, height, anchor );
	}
	else
	{
		m_resources.drawSprite( name, x, y, anchor );
	}
	return 0;
}

int LuaResources::drawString( lua::LuaState* state )
{
	const int args = state->top();
	const lang::String setKey = state->toString( 1 );
	const lang::String id = state->toString( 2 );
	const float x = state->toNumber( 3 );
	const float y = state->toNumber( 4 );
	// Text defaults to the top-left anchor, whereas sprites default to the pivot.
	Anchor anchor = {Anchor::TOP, Anchor::LEFT};
	if ( args >= 5 )
		anchor.fromString( state->toString(5) );
	if ( args >= 6 )
		anchor.fromString( state->toString(6) );
	m_resources.drawString( setKey, id, x, y, anchor );
	return 0;
}

int LuaResources::playAudio( lua::LuaState* state )
{
	const int args = state->top();
	const lang::String key = state->toString( 1 );
	// Missing arguments default to volume 1, no loop and track 0. The manager's result is returned
	// to the script as a number.
	const float volume = args >= 2 ? state->toNumber( 2 ) : 1.f;
	const bool loop = args >= 3 ? state->toBoolean( 3 ) : false;
	const int track = args >= 4 ? truncated( state->toNumber(4) ) : 0;
	state->pushNumber( (float)m_resources.playAudio(key, volume, loop, track) );
	return 1;
}

int LuaResources::isAudioPlaying( lua::LuaState* state )
{
	bool playing = false;
	// A number looks up by truncated id, and a string looks up by key. Any other type answers
	// false.
	if ( state->isNumber(1) )
		playing = m_resources.isAudioPlaying( truncated(state->toNumber(1)) );
	else if ( state->type(1) == lua::LuaState::STRING )
		playing = m_resources.isAudioPlaying( lang::String(state->toString(1)) );
	state->pushBoolean( playing );
	return 1;
}

int LuaResources::getSpriteBounds( lua::LuaState* state )
{
	const lang::String name = state->toString( namePosition(state) );
	state->pushNumber( (float)m_resources.getSpriteWidth(name) );
	state->pushNumber( (float)m_resources.getSpriteHeight(name) );
	return 2;
}

int LuaResources::getSpritePivot( lua::LuaState* state )
{
	const lang::String name = state->toString( namePosition(state) );
	state->pushNumber( (float)m_resources.getSpritePivotX(name) );
	state->pushNumber( (float)m_resources.getSpritePivotY(name) );
	return 2;
}

int LuaResources::getCompoSpriteBounds( lua::LuaState* state )
{
	const lang::String name = state->toString( namePosition(state) );
	// The result is the edges relative to the pivot: left, top, right, bottom. Example: width 30
	// with pivotX 10 gives -10 and 20.
	const float width = (float)m_resources.getSpriteWidth( name );
	const float height = (float)m_resources.getSpriteHeight( name );
	const float pivotX = (float)m_resources.getSpritePivotX( name );
	const float pivotY = (float)m_resources.getSpritePivotY( name );
	state->pushNumber( -pivotX );
	state->pushNumber( -pivotY );
	state->pushNumber( width - pivotX );
	state->pushNumber( height - pivotY );
	return 4;
}

int LuaResources::getCompoSpriteData( lua::LuaState* state )
{
	const lang::String name = state->toString( 1 );
	// The outer table is always returned, and it is empty for an unknown name. Each entry becomes
	// the array {name, x, y} at index i + 1.
	state->newTable();
	const CompoSprite* compo = m_resources.getCompoSprite( name );
	const int count = compo ? compo->getSpriteCount() : 0;
	for ( int i = 0 ; i < count ; ++i )
	{
		const CompoSprite::Entry& entry = compo->getSpriteEntry( i );
		state->newTable();
		state->pushString( entry.spriteName );
		// Each rawSetI pops the value on top and stores it in the table just below it. The last
		// one, with i + 1, stores the inner table into the outer one.
		state->rawSetI( -2, 1 );
		state->pushNumber( entry.x );
		state->rawSetI( -2, 2 );
		state->pushNumber( entry.y );
		state->rawSetI( -2, 3 );
		state->rawSetI( -2, i + 1 );
	}
	return 1;
}


} // game
