#ifndef _PARTICLES_H
#define _PARTICLES_H


#include "ParticleData.h"
#include "ParticleSystemData.h"
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/String.h>
#include <lua/LuaObject.h>


class GameLua;

namespace game {
class Resources;}

namespace gr {
class Context;}

namespace lua {
class LuaState;}


/**
 * The game's sprite particles, published to the scripts as "particles". Effects are
 * described in particleTable.particles and read once by name. Ordinary and weather
 * particles live in two lists, each with a soft limit (above which a burst is thinned
 * by the reduction factor) and a hard limit (which caps it).
 *
 * Random numbers come from the C library's generator in a fixed order per particle,
 * so a seeded run spawns the same particles every time.
 */
class Particles :
	public lua::LuaObject
{
public:
	Particles( lua::LuaState* lua, GameLua* game, game::Resources* resources );
	~Particles() override;

	/**
	 * Spawns the effect's particles around (x, y): ceil(count) of them, fewer when the
	 * limits of the target list say so, unless ignoreLimits.
	 * @exception lua::LuaException when the effect is not described and particles are due.
	 */
	void	addParticles( lang::String effect, float count, float x, float y, float width, float height,
				float angle, bool ignoreLimits, bool weather );

	/** Soft limit (truncated) and the reduction factor shared by both lists. */
	void	setSoftLimit( float limit, float factor );
	void	setHardLimit( float limit );

	/** Ages and moves weather particles, then ordinary ones; with aboveZero, particles below y = 0 go. */
	void	update( float dt, bool aboveZero );
	void	updateWeather( float dt, bool aboveZero );

	/** Draws into the context's two-dimensional batch: in world space through the camera, with the weather; else on the screen. */
	void	draw( gr::Context* context, bool worldSpace );

	/** Removes every particle; the effect descriptions stay. */
	void	clearAll();

	const lang::Array<ParticleData>&	particles() const			{return m_particles;}
	const lang::Array<ParticleData>&	weatherParticles() const	{return m_weather;}
	float	reductionFactor() const			{return m_reductionFactor;}
	int		softLimit() const				{return m_softLimit;}
	int		hardLimit() const				{return m_hardLimit;}

	Particles( const Particles& ) = delete;
	Particles& operator=( const Particles& ) = delete;

private:
	typedef lang::Hashtable<lang::String, ParticleSystemData*, lang::Hash<lang::String> >	EffectCache;

	GameLua*					m_game;
	game::Resources*			m_resources;
	lang::Array<ParticleData>	m_particles;
	lang::Array<ParticleData>	m_weather;
	EffectCache					m_effects;
	float						m_reductionFactor;
	int							m_softLimit;
	int							m_hardLimit;
	int							m_weatherSoftLimit;
	int							m_weatherHardLimit;

	ParticleSystemData*	effect( const lang::String& name );
	ParticleSystemData*	readEffect( const lang::String& name );
	void				spawn( ParticleSystemData* effect, float x, float y, float width, float height, float angle,
							lang::Array<ParticleData>& list );
	void				advance( lang::Array<ParticleData>& list, float dt, bool aboveZero );
	game::Sprite*		findSprite( const ParticleSystemData& effect, const lang::String& spriteName ) const;
	void				drawList( gr::Context* context, const lang::Array<ParticleData>& list, bool worldSpace );
};


#endif // _PARTICLES_H
