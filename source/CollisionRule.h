#ifndef _COLLISIONRULE_H
#define _COLLISIONRULE_H


#include <lang/String.h>


/**
 * Which pairs of objects may collide. It replaces the physics engine's
 * category, mask and group filtering entirely.
 */
class CollisionRule
{
public:
	/** What the rule needs of one object's record. */
	struct Side
	{
		bool	collides = true;
		bool	avoidsImmovable = false;
	};

	/**
	 * Both objects need their collision flag; an object that avoids immovable
	 * ones passes through an object whose material is "immovable".
	 * materialOf(0) and materialOf(1) give the two materials; they are asked
	 * only when a flag needs them, since reading them means a script table lookup.
	 */
	template <class MaterialOf> static bool allows( const Side& a, const Side& b, MaterialOf materialOf )
	{
		bool answer = a.collides && b.collides;
		if ( a.avoidsImmovable && isImmovable(materialOf(1)) )
			answer = false;
		if ( b.avoidsImmovable && isImmovable(materialOf(0)) )
			answer = false;
		return answer;
	}

	static bool isImmovable( const lang::String& material );
};


#endif // _COLLISIONRULE_H
