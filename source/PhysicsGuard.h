#ifndef _PHYSICSGUARD_H
#define _PHYSICSGUARD_H


#include <lang/String.h>
#include <chrono>


class b2World;


/**
 * Watches the world of a level while it plays, step by step. No check of a level's text
 * foresees every combination of its joints and blocks: some leave the physics without
 * finite numbers, pull every block into one heap or cost the frame thread far more than
 * any honest level. The guard names the first such state it sees, so that the game can
 * stop that level alone instead of the frame thread running on with it.
 *
 * Bounds, against what honest levels do: the most crowded level the level check accepts
 * makes 3-4 contacts a body and honest castles under 2, so 32 a body is a heap; the most
 * crowded level costs about 2 ms of processor time a step (4 at most), so steps of three times that
 * for a third of a second of play are a level that will not settle. Time is the thread's
 * processor time: a busy machine, on which the thread waits for a core, never trips it.
 */
class PhysicsGuard
{
public:
	typedef std::chrono::nanoseconds Duration;

	static const int		CONTACTS_PER_BODY = 32;
	static const int		COSTLY_STEPS_IN_A_ROW = 10;
	static const Duration	STEP_BUDGET;

	/** Forgets the steps seen so far: a level starts. */
	void			reset()									{m_costlySteps = 0;}

	/**
	 * After a step of the world that took the given processor time of the thread:
	 * why the level must stop, for its player, or an empty text while it may play on.
	 * The names of bodies come from their fixtures' records of the game object.
	 */
	lang::String	afterStep( b2World& world, Duration stepTime );

private:
	int		m_costlySteps = 0;

	static lang::String	lostBody( b2World& world );
};


#endif // _PHYSICSGUARD_H
