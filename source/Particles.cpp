/*
 * Keeps script-spawned particles in two lists, ordinary and weather, and moves and draws them each
 * frame. A script call to addParticles trims its count against the target list's limits, then
 * fetches the effect's description through a name-keyed cache that reads particleTable once per
 * name. spawn copies the description's ranges into a new ParticleData by value, and the particle
 * keeps a raw pointer back to that description. update ages, moves, rescales and animates both
 * lists, dropping expired particles, and draw renders whichever of them carry a sprite. The cache
 * owns every description until destruction; clearAll empties only the lists.
 */
#include "Particles.h"
#include "GameLua.h"
#include <game/Anchor.h>
#include <game/Resources.h>
#include <game/Sprite.h>
#include <game/SpriteSheet.h>
#include <gr/Context.h>
#include <lang/Math.h>
#include <lua/LuaRawMethodDispatcher.h>
#include <lua/LuaState.h>
#include <lua/LuaTable.h>
#include <math/RandomUtil.h>
#include <math.h>


namespace
{
	// Defaults for both lists; the setters below change only the ordinary list, so the weather
	// limits keep these values.
	const int	DEFAULT_SOFT_LIMIT = 40;
	const int	DEFAULT_HARD_LIMIT = 125;
	const float	DEFAULT_REDUCTION_FACTOR = 0.5f;

	// A draw scaled onto the span: low 2, high 6 and a draw of 0.25 give 3.
	float randomIn( float low, float high )
	{
		return low + math::RandomUtil::random() * (high - low);
	}

	// A key that is missing or not a number yields the given default.
	float numberOr( const lua::LuaTable& table, const char* key, float absent )
	{
		return table.isNumber( key ) ? table.getNumber( key ) : absent;
	}

	// Binds a member function to a script name, with the dispatcher instantiated for the object's
	// class and the method's exact type.
	template <class C, class M> void registerTyped( C* object, const char* name, M method )
	{
		lua::LuaFunctor functor( object, method );
		object->registerClosure( name, &functor, lua::LuaRawMethodDispatcher<C, M>::dispatch );
	}
}


Particles::Particles( lua::LuaState* lua, GameLua* game, game::Resources* resources ) :
	lua::LuaObject( lua ),
	m_game( game ),
	m_resources( resources ),
	m_reductionFactor( DEFAULT_REDUCTION_FACTOR ),
	m_softLimit( DEFAULT_SOFT_LIMIT ),
	m_hardLimit( DEFAULT_HARD_LIMIT ),
	m_weatherSoftLimit( DEFAULT_SOFT_LIMIT ),
	m_weatherHardLimit( DEFAULT_HARD_LIMIT )
{
	registerTyped( this, "addParticles", &Particles::addParticles );
	registerTyped( this, "setSoftLimit", &Particles::setSoftLimit );
	registerTyped( this, "setHardLimit", &Particles::setHardLimit );
	// Published after the three registrations, so the global table already carries every method.
	lua->globals().setTable( "particles", *this );
}

Particles::~Particles()
{
	// Particles hold raw pointers into these descriptions, so deleting them here requires that no
	// particle is used afterwards.
	for ( EffectCache::Iterator it = m_effects.begin(); it != m_effects.end(); ++it )
		delete it->value;
}

void Particles::addParticles( lang::String effectName, float count, float x, float y, float width, float height,
	float angle, bool ignoreLimits, bool weather )
{
	// Soft then hard limit: with 30 live, a burst of 20 makes 50 over a soft 40, halves to 10 and
	// spawns 10; with 120 live it halves to 10, then 130 over a hard 125 cuts it to 5. At or above
	// the hard limit the count drops to 0 or below and nothing spawns.
	lang::Array<ParticleData>& list = weather ? m_weather : m_particles;
	if ( !ignoreLimits )
	{
		const int softLimit = weather ? m_weatherSoftLimit : m_softLimit;
		const int hardLimit = weather ? m_weatherHardLimit : m_hardLimit;
		const int current = list.size();
		float n = count + static_cast<float>( current );
		if ( n > static_cast<float>(softLimit) )
		{
			count = count * m_reductionFactor;
			n = count + static_cast<float>( current );
		}
		if ( static_cast<float>(hardLimit) < n )
			count = static_cast<float>( hardLimit - current );
		if ( count <= 0.f )
			return;
	}

	// Fetched before the zero-count return, so with ignoreLimits a count of 0 or less still reads
	// and caches the description.
	ParticleSystemData* description = effect( effectName );
	if ( !(count > 0.f) )
		return;

	// Spawns ceil(count): a count of 2.5 spawns three, stopping once 2.5 > 3 fails.
	int spawned = 0;
	do
	{
		spawn( description, x, y, width, height, angle, list );
		++spawned;
	} while ( count > static_cast<float>(spawned) );
}

void Particles::setSoftLimit( float limit, float factor )
{
	// Truncated: 40.9 gives 40.
	m_softLimit = static_cast<int>( limit );
	m_reductionFactor = factor;
}

void Particles::setHardLimit( float limit )
{
	m_hardLimit = static_cast<int>( limit );
}

ParticleSystemData* Particles::effect( const lang::String& name )
{
	// A hit returns the stored pointer; a miss reads the scripts' table and stores the result, so
	// each name is read only once.
	ParticleSystemData** cached = m_effects.get( name );
	if ( cached )
		return *cached;
	ParticleSystemData* description = readEffect( name );
	m_effects.put( name, description );
	return description;
}

ParticleSystemData* Particles::readEffect( const lang::String& name )
{
	const lua::LuaTable table = m_game->getTable( "particleTable" ).getTable( "particles" ).getTable( name );

	ParticleSystemData d;
	d.name = name;
	d.gravityX = numberOr( table, "gravityX", 0.f );
	d.gravityY = numberOr( table, "gravityY", 0.f );
	d.minVelX = numberOr( table, "minVelX", 0.f );
	d.maxVelX = numberOr( table, "maxVelX", 0.f );
	d.minVelY = numberOr( table, "minVelY", 0.f );
	d.maxVelY = numberOr( table, "maxVelY", 0.f );
	d.minAngleVel = numberOr( table, "minAngleVel", 0.f );
	d.maxAngleVel = numberOr( table, "maxAngleVel", 0.f );
	d.minScaleBegin = numberOr( table, "minScaleBegin", 0.f );
	d.maxScaleBegin = numberOr( table, "maxScaleBegin", 0.f );
	d.minScaleEnd = numberOr( table, "minScaleEnd", 0.f );
	d.maxScaleEnd = numberOr( table, "maxScaleEnd", 0.f );
	d.lifeTime = numberOr( table, "lifeTime", 0.f );
	// A missing sheet gives an empty key, which findSprite passes to the resources unchanged.
	d.sheet = table.isString( "sheet" ) ? table.getString( "sheet" ) : lang::String( "" );
	d.randomizeBirthPosition = table.isBoolean( "randomizeBirthPosition" ) ? table.getBoolean( "randomizeBirthPosition" ) : true;
	// The emitter angle is taken only when both bounds are numbers; otherwise both stay 0.
	if ( table.isNumber("angleMinEmitter") && table.isNumber("angleMaxEmitter") )
	{
		d.angleMin = table.getNumber( "angleMinEmitter" );
		d.angleMax = table.getNumber( "angleMaxEmitter" );
	}
	// Only the animation value "lifeTime" makes the sprites a sequence of frames; any other value
	// makes them random choices.
	d.animated = table.isString( "animation" ) && table.getString( "animation" ) == "lifeTime";

	const lua::LuaTable sprites = table.getTable( "sprites" );
	const int n = sprites.size();
	// The script array is 1-based, so indices run 1 to n and keep the frame order.
	for ( int i = 1; i <= n; ++i )
		d.sprites.add( sprites.getString(i) );

	// A heap copy owned by the cache and deleted in the destructor.
	return new ParticleSystemData( d );
}

game::Sprite* Particles::findSprite( const ParticleSystemData& effect, const lang::String& spriteName ) const
{
	// Without resources every particle gets a null sprite and lives unseen.
	if ( !m_resources )
		return nullptr;
	game::SpriteSheet* sheet = m_resources->getSpriteSheet( effect.sheet );
	return sheet ? sheet->getSprite( spriteName ) : nullptr;
}

void Particles::spawn( ParticleSystemData* effect, float x, float y, float width, float height, float angle,
	lang::Array<ParticleData>& list )
{
	ParticleData p;
	p.effectName = effect->name;
	p.effect = effect;
	p.animated = effect->animated;

	p.x = x;
	p.y = y;
	// The offset is drawn in a width by height rectangle centred on (x, y), then turned by angle
	// in radians: width 10 and a draw of 0.75 give ox 2.5, and an angle of pi/2 puts it at (x -
	// oy, y + 2.5). These two draws happen only for randomized births, ahead of the velocity,
	// angle, spin and scale draws.
	if ( effect->randomizeBirthPosition )
	{
		const float ox = static_cast<float>( (double(math::RandomUtil::random()) - 0.5) * double(width) );
		const float oy = static_cast<float>( (double(math::RandomUtil::random()) - 0.5) * double(height) );
		const float c = cosf( angle );
		const float s = sinf( angle );
		p.x = x + ox*c - oy*s;
		p.y = y + ox*s + oy*c;
	}

	p.velX = randomIn( effect->minVelX, effect->maxVelX );
	p.velY = randomIn( effect->minVelY, effect->maxVelY );
	// Multiplies by pi/180, since the effect's angles are in degrees: 90 becomes about 1.571.
	const float degreesToRadians = lang::Math::PI * 0.0055555557f;
	p.angle = randomIn( effect->angleMin, effect->angleMax ) * degreesToRadians;
	p.angleVel = randomIn( effect->minAngleVel, effect->maxAngleVel );
	p.beginScale = randomIn( effect->minScaleBegin, effect->maxScaleBegin );
	p.endScale = randomIn( effect->minScaleEnd, effect->maxScaleEnd );
	p.scale = p.beginScale;
	p.age = 0.f;
	p.lifeTime = effect->lifeTime;
	p.frame = 1;

	const int sprites = effect->sprites.size();
	if ( effect->animated )
	{
		if ( sprites > 0 )
			p.spriteName = effect->sprites[0];
	}
	else
	{
		// The number is drawn even without sprites, so that the draws of the next
		// particle stay where they belong.
		int index = static_cast<int>( math::RandomUtil::random() * static_cast<float>(sprites) );
		// With three sprites a draw of 0.99 gives index 2; with none the clamp gives -1, and the
		// particle keeps an empty sprite name.
		if ( index > sprites - 1 )
			index = sprites - 1;
		if ( index >= 0 )
			p.spriteName = effect->sprites[index];
	}
	// Resolved once here; after this only an animated particle's frame change looks the sprite up
	// again.
	p.sprite = findSprite( *effect, p.spriteName );

	list.add( p );
}

void Particles::update( float dt, bool aboveZero )
{
	// Weather first, then ordinary particles.
	updateWeather( dt, aboveZero );
	advance( m_particles, dt, aboveZero );
}

void Particles::updateWeather( float dt, bool aboveZero )
{
	advance( m_weather, dt, aboveZero );
}

void Particles::advance( lang::Array<ParticleData>& list, float dt, bool aboveZero )
{
	// i advances only for a kept particle, so the one moved into slot i by a removal is not
	// skipped.
	for ( int i = 0; i < list.size(); )
	{
		ParticleData& p = list[i];
		p.age += dt;
		// A life time of 0 removes the particle on its first update with a positive dt.
		if ( p.age > p.lifeTime || (aboveZero && p.y > 0.f) )
		{
			list.remove( i );
			continue;
		}

		const ParticleSystemData& effect = *p.effect;
		// Gravity changes the velocity before the velocity moves the position, so each step moves
		// by the new speed.
		p.velX += effect.gravityX * dt;
		p.velY += effect.gravityY * dt;
		p.x += p.velX * dt;
		p.y += p.velY * dt;
		p.angle += p.angleVel * dt;

		// A particle without a life time of its own stands at the end of its life.
		const float t = p.lifeTime > 0.f ? p.age / p.lifeTime : 1.f;
		// Begin 1, end 0, age 0.5 of a life of 2 give t 0.25 and scale 0.75.
		p.scale = p.beginScale + t * (p.endScale - p.beginScale);

		const int frames = effect.sprites.size();
		if ( p.animated && frames > 0 )
		{
			// Four frames at t 0.3 give ceil(1.2) = 2; t 0 gives 0, clamped up to frame 1.
			int frame = static_cast<int>( ceilf(t * static_cast<float>(frames)) );
			if ( frame < 1 )
				frame = 1;
			if ( frame > frames )
				frame = frames;
			if ( frame != p.frame )
			{
				p.spriteName = effect.sprites[frame - 1];
				p.sprite = findSprite( effect, p.spriteName );
				p.frame = frame;
			}
		}
		++i;
	}
}

void Particles::draw( gr::Context* context, bool worldSpace )
{
	// Weather is drawn only in world space, after the ordinary particles.
	drawList( context, m_particles, worldSpace );
	if ( worldSpace )
		drawList( context, m_weather, worldSpace );
}

void Particles::drawList( gr::Context* context, const lang::Array<ParticleData>& list, bool worldSpace )
{
	gr::RenderState2D& rs = context->getRenderState2D();
	// In world space every sprite is scaled further by the scene's world scale; on screen by 1.
	const float k = worldSpace ? m_game->sceneWorldScale() : 1.f;
	game::Anchor anchor;
	anchor.vertical = game::Anchor::VPIVOT;
	anchor.horizontal = game::Anchor::HPIVOT;

	for ( const ParticleData& p : list )
	{
		// Positions are divided by the scale: a particle shrunk to nothing shows nothing.
		if ( !p.sprite || p.scale == 0.f )
			continue;
		const float s = p.scale;
		rs.scale.x = s * k;
		rs.scale.y = s * k;
		// The rotation is set both as an angle and as the matrix entries, with r01 = sin and r10 =
		// -sin.
		rs.rotationAngle = p.angle;
		const float c = cosf( p.angle );
		const float sn = sinf( p.angle );
		rs.r00 = c;
		rs.r01 = sn;
		rs.r10 = -sn;
		rs.r11 = c;
		rs.pivot.x = static_cast<float>( p.sprite->getPivotX() );
		rs.pivot.y = static_cast<float>( p.sprite->getPivotY() );
		if ( worldSpace )
		{
			rs.translation.x = -m_game->cameraLeft() / s;
			rs.translation.y = -m_game->cameraTop() / s;
		}
		p.sprite->draw( context, p.x / s, p.y / s, anchor );
	}
}

void Particles::clearAll()
{
	// The cached descriptions stay, so a later burst of a known effect reads no script table.
	m_particles.resize( 0 );
	m_weather.resize( 0 );
}
