#ifndef _GAMELUARECORDS_H
#define _GAMELUARECORDS_H


#include "GameLua.h"
#include <lang/Array.h>
#include <lang/String.h>
#include <lua/LuaTable.h>


class b2Body;
class b2Joint;

namespace game {
class Sprite;}

namespace gr {
class Image;}


// The records the game object keeps, one per object, joint, score or theme sprite.
// Code that reads their fields includes this header; GameLua.h only names them.


/** One achievement from the game service: a description or the player's progress. */
struct GameLua::AchievementData
{
	lang::String	identifier;
	lang::String	title;
	lang::String	achievedText;
	bool			completed = false;
	bool			hidden = false;
	float			percentComplete = 0.0f;
};

/** One score of a leaderboard range; the service fills player, rank and score only. */
struct GameLua::ScoreData
{
	lang::String	playerID;
	lang::String	alias;
	int				rank = 0;
	int				score = 0;
	lang::String	formattedValue;
	lang::String	category;
};


/** A recorded physics pose: position and an angle in [-pi, pi]. */
struct GameLua::Pose
{
	float	x;
	float	y;
	float	angle;
};

/** One named physics object: its body, its script table and how it is shown. */
struct GameLua::RenderObjectData
{
	/** The last two recorded poses; the interpolation state index names the newer one. */
	Pose			poses[2] = {};
	/** 0 none, 1 wood, 2 rock, 3 light, 7 snow: selects the rolling sound. */
	int				material = 0;
	/** The object's entry in objects.world. */
	lua::LuaTable	table;
	/** Imposed on the body after the next step while hasPendingVelocity is set. */
	float			pendingVelocityX = 0.f;
	float			pendingVelocityY = 0.f;
	lang::String	name;
	lang::String	spriteName;
	b2Body*			body = nullptr;
	game::Sprite*	sprite = nullptr;
	gr::Image*		texture = nullptr;
	/** The circle's radius; -1 for boxes and polygons. */
	float			radius = -1.f;
	float			renderX = 0.f;
	float			renderY = 0.f;
	float			renderAngle = 0.f;
	float			zOrder = 0.f;
	bool			hasPendingVelocity = false;
	bool			wasAwake = false;
	bool			collides = true;
	bool			isProjectile = false;
	bool			isCircle = false;
	bool			drawsLate = false;
	/** Drawn at twice its sprite's size; never collides with immovable objects. */
	bool			isDoubleSize = false;
	bool			destroyTimerRuns = false;
	float			destroyTimer = 0.f;
};

/** One joint or destroy link. */
struct GameLua::jointData
{
	lang::String	name;
	lang::String	end1;
	lang::String	end2;
	/** Null for a destroy link. */
	b2Joint*		joint = nullptr;
	int				coordType = 0;
};


/** One theme sprite: placed by the scripts on a layer, drifting on background layers. */
struct GameLua::ThemeSpriteData
{
	/** Null when the name named no sheet sprite; such a sprite is neither drawn nor moved. */
	game::Sprite*	sprite = nullptr;
	float			x = 0.f;
	float			y = 0.f;
	float			scaleX = 1.f;
	float			scaleY = 1.f;
	float			angle = 0.f;
	/** Horizontal drift in x units a second. */
	float			velocity = 0.f;
	lang::String	name;
};

/** One theme layer: a sprite tiled horizontally with parallax, and its theme sprites. */
struct GameLua::ThemeLayerData
{
	lang::String	name;
	lang::String	spriteName;
	float			height = 0.f;
	float			width = 0.f;
	float			pivotX = 0.f;
	float			pivotY = 0.f;
	float			parallax = 1.f;
	float			scale = 1.f;
	bool			repeat = true;
	float			xOrigin = 4.f;
	lang::Array<ThemeSpriteData>	sprites;
};


#endif // _GAMELUARECORDS_H
