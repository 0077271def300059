#ifndef _PARTICLESYSTEMDATA_H
#define _PARTICLESYSTEMDATA_H


#include <lang/Array.h>
#include <lang/String.h>


/**
 * One particle effect as the scripts describe it in particleTable.particles,
 * read once by its name and kept for the life of the particle system.
 */
struct ParticleSystemData
{
	lang::String				name;
	/** Frames of an animated effect, or the choices of a random one. */
	lang::Array<lang::String>	sprites;
	/** Key of the sprite sheet that holds the sprites. */
	lang::String				sheet;
	/** The sprites are shown in turn over the particle's life. */
	bool						animated = false;
	/** Births spread over the emitter rectangle. */
	bool						randomizeBirthPosition = true;
	float						minVelX = 0.f;
	float						maxVelX = 0.f;
	float						minVelY = 0.f;
	float						maxVelY = 0.f;
	float						minAngleVel = 0.f;
	float						maxAngleVel = 0.f;
	float						minScaleBegin = 0.f;
	float						maxScaleBegin = 0.f;
	float						minScaleEnd = 0.f;
	float						maxScaleEnd = 0.f;
	float						lifeTime = 0.f;
	float						gravityX = 0.f;
	float						gravityY = 0.f;
	/** Initial angle range in degrees. */
	float						angleMin = 0.f;
	float						angleMax = 0.f;
};


#endif // _PARTICLESYSTEMDATA_H
