/*
 * Tests a material against the name that collision treats as immovable.
 */
#include "CollisionRule.h"


bool CollisionRule::isImmovable( const lang::String& material )
{
	return material == "immovable";
}
