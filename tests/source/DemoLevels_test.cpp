// The demo game's levels as their sources stand: every joint holds its objects where
// the level puts them, and every block starts at rest.
#include <LevelBuildBed.h>
#include <LevelCheckBed.h>
#include <LevelTexts.h>
#include <lua/LuaTable.h>
#include <StringText.h>
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <box2d/box2d.h>
#include <cmath>
#include <string>
#include <vector>


namespace
{


/** One of the demo's levels, built from its file as the game builds it, with the ground under it. */
class DemoLevelBed :
	public LevelBuildBed
{
public:
	explicit DemoLevelBed( const char* level )
	{
		buildFile( std::string(QO_GAME_CONTENT) + "/levels/" + level + ".lua" );
	}

	/** How far a point lies outside the box of an object, in physics units. */
	float outside( b2Body* body, const b2Vec2& point )
	{
		b2AABB box = body->GetFixtureList()->GetAABB( 0 );
		float dx = std::fmax( std::fmax(box.lowerBound.x - point.x, point.x - box.upperBound.x), 0.f );
		float dy = std::fmax( std::fmax(box.lowerBound.y - point.y, point.y - box.upperBound.y), 0.f );
		return std::hypot( dx, dy );
	}

private:
	void buildFile( const std::string& path )
	{
		bool opened = false;
		const std::string text = readFileBytes( path, &opened );
		ASSERT_TRUE( opened ) << path;
		EXPECT_EQ( "(no exception)", build(text) ) << path;
	}
};


TEST( DemoLevelsTest, JointsJoinTheirObjectsWhereTheyStand )
{
	for ( const char* level : {"level1", "level2", "level3"} )
	{
		DemoLevelBed bed( level );
		const int joints = bed.g->joints().size();
		std::vector<b2Vec2> start;
		for ( int i = 0 ; i < joints ; ++i )
			start.push_back( bed.g->joints()[i].joint->GetBodyB()->GetPosition() );

		for ( int frame = 0 ; frame < 120 ; ++frame )
			bed.g->update( 1.f / 60.f );

		for ( int i = 0 ; i < joints ; ++i )
		{
			b2Joint* joint = bed.g->joints()[i].joint;
			SCOPED_TRACE( std::string(level) + " joint " + textOf(bed.g->joints()[i].name) );
			// the joint point lies on both objects...
			EXPECT_LT( bed.outside(joint->GetBodyA(), joint->GetAnchorA()), 0.05f );
			EXPECT_LT( bed.outside(joint->GetBodyB(), joint->GetAnchorB()), 0.05f );
			// ...and holds the second one where the level placed it
			b2Vec2 moved = joint->GetBodyB()->GetPosition() - start[i];
			EXPECT_LT( moved.Length(), 0.1f );
		}
	}
}

// Blocks are placed where they rest: what stands on something lies the physics' skins
// apart from it, less the overlap the solver allows, so nothing is pushed when the level
// starts. Over two seconds no block moves or turns by as much as a pixel's fraction, and
// all of them fall asleep.
TEST( DemoLevelsTest, BlocksStartAtRest )
{
	for ( const char* level : {"level1", "level2", "level3"} )
	{
		DemoLevelBed bed( level );
		struct Start { b2Body* body; b2Vec2 position; float angle; };
		std::vector<Start> start;
		for ( b2Body* body = bed.g->world()->GetBodyList() ; body ; body = body->GetNext() )
			if ( body->GetType() == b2_dynamicBody && body->GetJointList() == nullptr )
				start.push_back( {body, body->GetPosition(), body->GetAngle()} );
		ASSERT_GT( start.size(), 4u ) << level;

		for ( int frame = 0 ; frame < 120 ; ++frame )
			bed.g->update( 1.f / 60.f );

		for ( const Start& s : start )
		{
			SCOPED_TRACE( std::string(level) + " block at " + std::to_string(s.position.x) + " " + std::to_string(s.position.y) );
			EXPECT_LT( (s.body->GetPosition() - s.position).Length(), 0.01f );
			EXPECT_LT( std::fabs(s.body->GetAngle() - s.angle), 0.002f );
			EXPECT_FALSE( s.body->IsAwake() );
		}
	}
}

/** Where the pieces of a level's ground meet, left to right. */
std::vector<float> groundSeams( DemoLevelBed& bed )
{
	lua::LuaTable ground = bed.g->getTable( "blockTable" ).getTable( "ground" );
	std::vector<float> seams;
	for ( int i = 1 ; i < int(ground.getNumber("pieces")) ; ++i )
		seams.push_back( ground.getNumber("left") + i * ground.getNumber("width") );
	return seams;
}

// The ground is made of pieces side by side. Where two meet, the skins round both corners
// into a notch; a block whose foot is within reach of it catches there and tips over.
TEST( DemoLevelsTest, NoBlockStandsWithAFootOnASeamOfTheGround )
{
	const float reach = 2 * b2_polygonRadius;
	for ( const char* level : {"level1", "level2", "level3"} )
	{
		DemoLevelBed bed( level );
		const std::vector<float> seams = groundSeams( bed );
		ASSERT_FALSE( seams.empty() );
		int standing = 0;
		for ( b2Body* body = bed.g->world()->GetBodyList() ; body ; body = body->GetNext() )
		{
			const b2AABB box = body->GetFixtureList()->GetAABB( 0 );
			// dynamic, and its skin's bottom within reach of the ground's top at y = 0
			if ( body->GetType() != b2_dynamicBody || box.upperBound.y < -reach )
				continue;
			++standing;
			const float feet[2] = { box.lowerBound.x + b2_polygonRadius, box.upperBound.x - b2_polygonRadius };
			for ( float seam : seams )
				for ( float foot : feet )
					EXPECT_GE( std::fabs(foot - seam), reach ) << level << ": a block with a foot at " << foot << ", the seam at " << seam;
		}
		EXPECT_GT( standing, 1 ) << level;
	}
}


// A fixed stone is drawn among the ground's pieces, over its skin: across a seam, the piece
// drawn after it covers its foot and the one drawn before does not, which leaves a notch
// in the foot.
TEST( DemoLevelsTest, NoFixedBlockStandsAcrossASeamOfTheGround )
{
	const float reach = 2 * b2_polygonRadius;
	for ( const char* level : {"level1", "level2", "level3"} )
	{
		DemoLevelBed bed( level );
		const std::vector<float> seams = groundSeams( bed );
		for ( b2Body* body = bed.g->world()->GetBodyList() ; body ; body = body->GetNext() )
		{
			b2AABB box;
			body->GetFixtureList()->GetShape()->ComputeAABB( &box, body->GetTransform(), 0 );
			// fixed, above the ground (the ground's pieces reach below y = 0), its foot on it
			if ( body->GetType() != b2_staticBody || box.lowerBound.y > -reach || box.upperBound.y < -reach )
				continue;
			for ( float seam : seams )
				EXPECT_FALSE( seam > box.lowerBound.x && seam < box.upperBound.x )
					<< level << ": a fixed block from " << box.lowerBound.x << " to " << box.upperBound.x << ", the seam at " << seam;
		}
	}
}


/** How far the physics pushes the level's blocks in its first second: the most one rises or moves sideways. */
float pushedInTheFirstSecond( const std::string& level )
{
	LevelBuildBed bed;
	EXPECT_EQ( "(no exception)", bed.build(level) );
	struct Start { b2Body* body; b2Vec2 position; };
	std::vector<Start> start;
	for ( b2Body* body = bed.g->world()->GetBodyList() ; body ; body = body->GetNext() )
		if ( body->GetType() == b2_dynamicBody )
			start.push_back( {body, body->GetPosition()} );
	float pushed = 0;
	for ( int frame = 0 ; frame < 60 ; ++frame )
	{
		bed.g->update( 1.f / 60.f );
		for ( const Start& s : start )
		{
			const b2Vec2 moved = s.body->GetPosition() - s.position;
			pushed = std::fmax( pushed, std::fmax(-moved.y, std::fabs(moved.x)) );
		}
	}
	return pushed;
}


} // namespace


// Blocks rest the physics' skins apart less the overlap its solver allows, from each other
// and from the ground. The level check's advice names the blocks placed nearer, which the
// physics pushes up or apart as the level opens, and no others.
TEST( DemoLevelsTest, TheCheckAdvisesOfTheBlocksThePhysicsPushes )
{
	struct Case
	{
		const char*	label;
		std::string	level;
		const char*	advice;		// a text every line of the advice has; empty for none
	};
	const float QUARTER = 1.5707964f;
	const Case cases[] = {
		{"a tower set edge to edge on the ground", tower(0), "block t1 stands 0.00 above the ground and needs to stand 0.15 above it"},
		{"a tower 0.1 apart", tower(0.1f), "are 0.10 apart"},
		{"a tower 0.15 apart", tower(0.15f), ""},
		{"a tower 0.2 apart, which settles down", tower(0.2f), ""},
		{"side by side, touching", blocksAt({block("a", "wood_1x1", 35, -0.65f), block("b", "wood_1x1", 36, -0.65f)}),
			"blocks a and b are 0.00 apart"},
		{"side by side, 0.15 apart", blocksAt({block("a", "wood_1x1", 35, -0.65f), block("b", "wood_1x1", 36.15f, -0.65f)}), ""},
		{"a plank on its end on the ground", blocksAt({block("p", "wood_2x05", 35, -1, QUARTER)}), "block p stands 0.00 above the ground"},
		{"a plank on its end 0.15 above it", blocksAt({block("p", "wood_2x05", 35, -1.15f, QUARTER)}), ""},
		{"on a fixed stone", blocksAt({block("s", "base_2x05", 35, -0.25f), block("b", "wood_1x1", 35, -1)}),
			"blocks b and s are 0.00 apart"},
		{"0.15 above a fixed stone", blocksAt({block("s", "base_2x05", 35, -0.25f), block("b", "wood_1x1", 35, -1.15f)}), ""},
	};
	LevelCheckBed check;
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( c.label );
		ASSERT_EQ( "", check.problemOfText(c.level) );
		const std::string advice = check.adviceOfText( c.level );
		const float pushed = pushedInTheFirstSecond( c.level );
		if ( *c.advice )
		{
			EXPECT_NE( std::string::npos, advice.find(c.advice) ) << advice;
			EXPECT_GT( pushed, 0.02f );
		}
		else
		{
			EXPECT_EQ( "", advice );
			EXPECT_LT( pushed, 0.005f );
		}
	}
}
