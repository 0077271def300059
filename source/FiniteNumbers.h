#ifndef _FINITENUMBERS_H
#define _FINITENUMBERS_H


#include <lang/String.h>
#include <initializer_list>


/** A number given for the physics, with the key a script gave it under. */
struct NamedNumber
{
	const char*	key;
	float		value;
};

/**
 * Refuses numbers that are not finite before anything is made of them: such a number
 * spreads through the physics world from one body to every body it touches, and a body
 * whose box is not a number overlaps every other in the broad phase.
 * @param what		what is made, as its errors name it ("Joint", "Object")
 * @exception lang::Exception "{what} {name}: {key} is not a finite number: {value}"
 */
void	requireFiniteNumbers( const char* what, const lang::String& name, std::initializer_list<NamedNumber> numbers );


#endif // _FINITENUMBERS_H
