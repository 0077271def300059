// Which pairs of objects may collide.
#include <CollisionRule.h>
#include <gtest/gtest.h>


namespace
{


TEST( CollisionRuleTest, Pairs )
{
	// Each Side holds a collision flag and a flag for avoiding immovable material. Both sides need
	// the first flag. An avoider is refused only when the other side's material is exactly
	// "immovable", compared case by case, so its own material does not matter.
	struct Case {const char* what; CollisionRule::Side a, b; const char* materialA; const char* materialB; bool allowed;};
	const Case cases[] = {
		{"both flagged",						{true, false},	{true, false},	"", "",					true},
		{"first without the flag",				{false, false},	{true, false},	"", "",					false},
		{"second without the flag",				{true, false},	{false, false},	"", "",					false},
		{"avoider meets immovable",				{true, true},	{true, false},	"", "immovable",		false},
		{"immovable meets avoider",				{true, false},	{true, true},	"immovable", "",		false},
		{"avoider meets wood",					{true, true},	{true, false},	"", "wood",				true},
		{"case matters",						{true, true},	{true, false},	"", "Immovable",		true},
		{"avoider that is itself immovable",	{true, true},	{true, false},	"immovable", "",		true},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.what );
		// Index 0 supplies the first material and any other index supplies the second.
		auto materialOf = [&c]( int side ) {return lang::String( side == 0 ? c.materialA : c.materialB );};
		EXPECT_EQ( c.allowed, CollisionRule::allows(c.a, c.b, materialOf) );
	}
}

TEST( CollisionRuleTest, MaterialsAreReadOnlyWhenAFlagAsks )
{
	int reads = 0;
	auto materialOf = [&reads]( int ) {++reads; return lang::String( "immovable" );};
	EXPECT_TRUE( CollisionRule::allows({true, false}, {true, false}, materialOf) );
	EXPECT_EQ( 0, reads );
	// With only the second side avoiding, just the first side's material is looked up, once. With
	// no avoider, no lookup happens at all.
	EXPECT_FALSE( CollisionRule::allows({true, false}, {true, true}, materialOf) );
	EXPECT_EQ( 1, reads );
}


} // namespace
