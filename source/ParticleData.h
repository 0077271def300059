#ifndef _PARTICLEDATA_H
#define _PARTICLEDATA_H


#include <lang/String.h>


namespace game {
class Sprite;}

struct ParticleSystemData;


/** One live particle, kept by value in the particle lists. */
struct ParticleData
{
	lang::String		effectName;
	lang::String		spriteName;
	float				x = 0.f;
	float				y = 0.f;
	float				velX = 0.f;
	float				velY = 0.f;
	/** Radians. */
	float				angle = 0.f;
	float				angleVel = 0.f;
	float				beginScale = 0.f;
	float				endScale = 0.f;
	float				scale = 0.f;
	/** Null when the effect's sheet or sprite is not loaded; such a particle lives on unseen. */
	game::Sprite*		sprite = nullptr;
	float				age = 0.f;
	float				lifeTime = 0.f;
	/** 1-based frame of an animated particle. */
	int					frame = 1;
	ParticleSystemData*	effect = nullptr;
	bool				animated = false;
};


#endif // _PARTICLEDATA_H
