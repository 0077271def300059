#ifndef _LUA_LUAFUNCTOR_H
#define _LUA_LUAFUNCTOR_H


#include <cstring>


namespace lua
{


/**
 * The binding of one registered method: the target object and the two machine
 * words of a pointer to member function. A registered closure carries the three
 * words as its up-values, so a call needs no table or heap record of its own.
 */
struct LuaFunctor
{
	void*	object = nullptr;
	void*	method[2] = {nullptr, nullptr};

	LuaFunctor() = default;

	template <class C, class M> LuaFunctor( C* target, M member ) :
		object( target )
	{
		static_assert( sizeof(M) == sizeof(method), "a member-function pointer must be two words" );
		std::memcpy( method, &member, sizeof(method) );
	}

	/** The member-function pointer stored by the constructor. */
	template <class M> M member() const
	{
		static_assert( sizeof(M) == sizeof(method), "a member-function pointer must be two words" );
		M m;
		std::memcpy( &m, method, sizeof(method) );
		return m;
	}
};


} // lua


#endif // _LUA_LUAFUNCTOR_H
