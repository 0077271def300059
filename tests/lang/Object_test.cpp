/*
 * Tests reference counting by lang::Object and lang::Ptr: copies of an object start unreferenced,
 * and self-assignment keeps count and object. They also check that the last release deletes once
 * through the most derived destructor, and that Ptr assignment releases the old object and
 * converts to a base. Tracked counts deaths in an int outside itself, so a test can tell a leak
 * from a double delete.
 */
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <gtest/gtest.h>


namespace
{


// Counts destructions so tests can tell "deleted once" from "leaked" or "deleted twice".
struct Tracked : lang::Object
{
	explicit Tracked( int* deaths ) : m_deaths( deaths ) {}
	~Tracked() override { ++*m_deaths; }
	int* m_deaths;
};

struct Derived : Tracked
{
	Derived( int* deaths, int* derivedDeaths ) : Tracked( deaths ), m_derivedDeaths( derivedDeaths ) {}
	~Derived() override { ++*m_derivedDeaths; }
	int* m_derivedDeaths;
};


// The reference count is not copied: the copy and the assigned object read 0 while a keeps 2.
TEST( Object, CopyAndAssignmentStartUnreferenced )
{
	int deaths = 0;
	lang::Ptr<Tracked> a = new Tracked( &deaths );
	lang::Ptr<Tracked> a2 = a;
	ASSERT_EQ( 2, a->references() );

	Tracked copy( *a );
	EXPECT_EQ( 0, copy.references() );

	Tracked assigned( &deaths );
	assigned = *a;
	EXPECT_EQ( 0, assigned.references() );
	EXPECT_EQ( 2, a->references() );
}

// Self-assignment through an alias, through another Ptr to the same object, and through a raw
// pointer must all leave the count at 2.
TEST( Ptr, SelfAssignmentKeepsCountAndObject )
{
	int deaths = 0;
	lang::Ptr<Tracked> p = new Tracked( &deaths );
	lang::Ptr<Tracked> q = p;
	ASSERT_EQ( 2, p->references() );

	lang::Ptr<Tracked>& alias = p;
	p = alias;
	EXPECT_EQ( 2, p->references() );
	p = q;
	EXPECT_EQ( 2, p->references() );
	p = q.ptr();
	EXPECT_EQ( 2, p->references() );
	EXPECT_EQ( 0, deaths );
}

// With a single owner, releasing before adding the new reference would delete the object, so the
// count must stay 1 and no death occur.
TEST( Ptr, SelfAssignmentOfSoleOwnerKeepsObjectAlive )
{
	int deaths = 0;
	lang::Ptr<Tracked> p = new Tracked( &deaths );
	lang::Ptr<Tracked>& alias = p;
	p = alias;
	p = p.ptr();
	EXPECT_EQ( 0, deaths );
	EXPECT_EQ( 1, p->references() );
}

// Deleting through Ptr<lang::Object> must run the Derived and Tracked destructors exactly once
// each, and only after the last of three owners lets go.
TEST( Ptr, LastReleaseDeletesOnceThroughMostDerivedDestructor )
{
	int deaths = 0;
	int derivedDeaths = 0;
	{
		lang::Ptr<lang::Object> a = new Derived( &deaths, &derivedDeaths );
		lang::Ptr<lang::Object> b = a;
		lang::Ptr<lang::Object> c;
		c = b;
		a = 0;
		b = 0;
		EXPECT_EQ( 0, deaths );
		EXPECT_EQ( 1, c->references() );
	}
	EXPECT_EQ( 1, deaths );
	EXPECT_EQ( 1, derivedDeaths );
}

// Assigning a new raw pointer releases the old object at once. A Ptr<lang::Object> made from the
// Ptr<Tracked> shares the same count.
TEST( Ptr, AssignmentReleasesOldObjectAndConvertsToBase )
{
	int firstDeaths = 0;
	int secondDeaths = 0;
	lang::Ptr<Tracked> p = new Tracked( &firstDeaths );
	p = new Tracked( &secondDeaths );
	EXPECT_EQ( 1, firstDeaths );
	EXPECT_EQ( 0, secondDeaths );

	lang::Ptr<lang::Object> base = p;
	EXPECT_EQ( 2, p->references() );
	base = 0;
	base = p;
	EXPECT_EQ( 2, p->references() );
	EXPECT_TRUE( base == p.ptr() );
	// An empty Ptr tests false.
	EXPECT_FALSE( lang::Ptr<Tracked>() );
	EXPECT_EQ( p.ptr(), &*p );
}


} // namespace
