/*
 * Empty out-of-line destructor of the provider interface, so that deleting through the base runs
 * the derived destructor.
 */
#include <game/SpriteProvider.h>


namespace game
{


SpriteProvider::~SpriteProvider()
{
}


} // game
