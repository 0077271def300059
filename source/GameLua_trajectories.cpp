/*
 * Records launch trajectories as point lists in slots, split into two groups of PATHS_PER_SHOT
 * paths: one for the current shot and one for the shot before. startNewTrajectory switches between
 * the groups and empties the one it moves to, so the other group keeps the previous shot. Callers
 * add trail points and puffs by a path number counted from the current group. drawTrajectories
 * draws every slot's points and puffs through the resources' sprites.
 */
#include "GameLua.h"
#include <game/Anchor.h>
#include <game/Resources.h>


// Launch trajectories: the trail and puffs of the current shot and of the one before.


namespace
{
	const int	PATHS_PER_SHOT = 3;

	const char* const	TRAIL_SPRITES[PATHS_PER_SHOT] = {"TRAIL_WHITE_1", "TRAIL_WHITE_2", "TRAIL_WHITE_3"};
	const char* const	PUFF_SPRITE = "PROJECTILE_SPECIAL";
}


void GameLua::startNewTrajectory()
{
	// The group start alternates between 0 and PATHS_PER_SHOT: 0 becomes 3, then 3 becomes 6,
	// which is above 3 and wraps back to 0.
	m_trajectoryGroup += PATHS_PER_SHOT;
	if ( m_trajectoryGroup > PATHS_PER_SHOT )
		m_trajectoryGroup = 0;
	// Only the group now current is emptied; the other group keeps its points.
	for ( int slot = m_trajectoryGroup; slot < m_trajectoryGroup + PATHS_PER_SHOT; ++slot )
	{
		m_trajectoryPoints[slot].resize( 0 );
		m_trajectoryPuffs[slot].resize( 0 );
	}
}

int GameLua::trajectorySlot( float path ) const
{
	// The path counts from the current shot's first slot; a number that lands outside
	// the six slots names none, and the point is dropped.
	if ( !(path > -float(TRAJECTORY_SLOTS + 1) && path < float(TRAJECTORY_SLOTS + 1)) )
		return -1;
	// Path 1 is the group's first slot. With the group at 3, path 2.9 truncates to 2 and gives
	// slot 4. The range test runs before the cast so the cast only sees values that fit an int;
	// NaN fails both comparisons and returns -1.
	const int slot = m_trajectoryGroup - 1 + static_cast<int>( path );
	return slot >= 0 && slot < TRAJECTORY_SLOTS ? slot : -1;
}

void GameLua::addToTrajectory( float path, float x, float y )
{
	const int slot = trajectorySlot( path );
	if ( slot >= 0 )
		m_trajectoryPoints[slot].add( math::float2(x, y) );
}

void GameLua::addPuffToTrajectory( float path, float x, float y )
{
	const int slot = trajectorySlot( path );
	if ( slot >= 0 )
		m_trajectoryPuffs[slot].add( math::float2(x, y) );
}

void GameLua::clearTrajectories()
{
	for ( int slot = 0; slot < TRAJECTORY_SLOTS; ++slot )
	{
		m_trajectoryPoints[slot].resize( 0 );
		m_trajectoryPuffs[slot].resize( 0 );
	}
}

void GameLua::drawTrajectories()
{
	// Without resources nothing is drawn, but the recorded points stay.
	if ( !m_resources )
		return;
	game::Anchor anchor;
	// Both axes use the sprite's pivot, so each sprite sits on its point by that pivot.
	anchor.vertical = game::Anchor::VPIVOT;
	anchor.horizontal = game::Anchor::HPIVOT;
	const lang::String trail[PATHS_PER_SHOT] = {TRAIL_SPRITES[0], TRAIL_SPRITES[1], TRAIL_SPRITES[2]};
	const lang::String puff( PUFF_SPRITE );
	for ( int slot = 0; slot < TRAJECTORY_SLOTS; ++slot )
	{
		const lang::Array<math::float2>& points = m_trajectoryPoints[slot];
		for ( int i = 0; i < points.size(); ++i )
			m_resources->drawSprite( trail[i % PATHS_PER_SHOT], points[i].x, points[i].y, anchor );
		const lang::Array<math::float2>& puffs = m_trajectoryPuffs[slot];
		for ( int i = 0; i < puffs.size(); ++i )
			m_resources->drawSprite( puff, puffs[i].x, puffs[i].y, anchor );
	}
}
