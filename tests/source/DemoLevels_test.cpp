// The demo game's levels as their sources stand: every joint holds its objects where
// the level puts them, and every block starts at rest.
#include <PhysicsTestBed.h>
#include <StringText.h>
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <box2d/box2d.h>
#include <cmath>
#include <string>
#include <vector>


namespace
{


/** A level's objects and joints built from its file and the block definitions, with the ground under them. */
class DemoLevelBed :
	public PhysicsTestBed
{
public:
	explicit DemoLevelBed( const std::string& level )
	{
		// as the game's main script does: the standard library behind the game's names
		run( "_G.setmetatable(this, {__index = _G})" );
		runFile( std::string(QO_GAME_CONTENT) + "/scripts/blocks.lua" );
		runFile( std::string(QO_GAME_CONTENT) + "/levels/" + level + ".lua" );
		EXPECT_EQ( "(no exception)", error( "createBox('ground', '', 35, 0.5, 100, 1, 0, 0.9, 0.1, true, false, 0)\n"
			"for name, o in pairs(world) do\n"
			"  local def = definitions[o.definition]\n"
			"  local m = materials[def.material]\n"
			"  createBox(name, '', o.x, o.y, def.width, def.height, def.static and 0 or m.density,\n"
			"    m.friction, m.restitution, true, false, 1)\n"
			"end\n"
			"for name, j in pairs(joints or {}) do createJoint(j) end\n"
			"setPhysicsEnabled(true)" ) );
	}

	void runFile( const std::string& path )
	{
		bool opened = false;
		std::string text = readFileBytes( path, &opened );
		ASSERT_TRUE( opened ) << path;
		ASSERT_EQ( "(no exception)", error(text) ) << path;
	}

	/** How far a point lies outside the box of an object, in physics units. */
	float outside( b2Body* body, const b2Vec2& point )
	{
		b2AABB box = body->GetFixtureList()->GetAABB( 0 );
		float dx = std::fmax( std::fmax(box.lowerBound.x - point.x, point.x - box.upperBound.x), 0.f );
		float dy = std::fmax( std::fmax(box.lowerBound.y - point.y, point.y - box.upperBound.y), 0.f );
		return std::hypot( dx, dy );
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

// Blocks are placed about where they come to rest, with the physics' skin between them:
// they settle by a hair but neither jump apart nor tip over when the level starts.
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
			EXPECT_LT( (s.body->GetPosition() - s.position).Length(), 0.1f );
			EXPECT_LT( std::fabs(s.body->GetAngle() - s.angle), 0.05f );
		}
	}
}


} // namespace
