// The rolling sounds of circles, on the silent audio driver.
#include <PhysicsTestBed.h>
#include <game/LuaResources.h>
#include <game/Resources.h>
#include <audio/AudioOutput.h>
#include <WavBytes.h>
#include <gtest/gtest.h>
#include <stdlib.h>


namespace
{


/** OpenAL reads its settings once, at its first call: the silent driver, no user files. */
const bool SILENT_DRIVER = setenv( "ALSOFT_DRIVERS", "null", 1 ) == 0 && setenv( "ALSOFT_CONF", "/dev/null", 1 ) == 0;

// Radius 1 and density 10/π give a wheel of mass 10. With no gravity, only the spin each test sets
// moves it.
const char* const WOODEN_WHEEL =
	"setWorldGravity(0, 0); setPhysicsEnabled(true)\n"
	"createCircle('wheel', '', 0, 0, 1, 10 / _G.math.pi, 0, 0, false, 0); setMaterial('wheel', 'wood')\n";


TEST( GameLuaRollingTest, SpinningWoodenCirclePlaysItsSoundUntilItStops )
{
	ASSERT_TRUE( SILENT_DRIVER );
	PhysicsTestBed bed;
	// The wav goes into the bed's folder, which becomes the resource path, and the output uses the
	// same format: 2 channels, 16 bits, 22050 Hz.
	game::Resources& resources = *bed.resources->getResources();
	resources.setPath( bed.folder.path().c_str() );
	bed.folder.write( "roll.wav", wavbytes::pcmWav(2, 22050, 16, wavbytes::rampBytes(40000)) );
	resources.createAudioOutput( {2, 16, 22050} );
	ASSERT_TRUE( resources.startAudioOutput() );
	// Both rolling sounds use the same file, so which one plays shows which material was chosen.
	resources.createAudio( "roll.wav", "wood_rolling", false );
	resources.createAudio( "roll.wav", "rock_rolling", false );

	bed.run( WOODEN_WHEEL );
	bed.run( "setAngularVelocity('wheel', 20)" );
	bed.g->update( 1.f / 30.f );
	EXPECT_TRUE( resources.isAudioPlaying(lang::String("wood_rolling")) );
	EXPECT_FALSE( resources.isAudioPlaying(lang::String("rock_rolling")) );
	bed.g->update( 1.f / 30.f );
	EXPECT_TRUE( resources.isAudioPlaying(lang::String("wood_rolling")) );

	// Stopping the spin stops the sound at the next update.
	bed.run( "setAngularVelocity('wheel', 0)" );
	bed.g->update( 1.f / 30.f );
	EXPECT_FALSE( resources.isAudioPlaying(lang::String("wood_rolling")) );

	// A circle that is a projectile makes no sound.
	bed.run( "createCircle('shot', '', 5, 0, 1, 1, 0, 0, true, 0); setMaterial('shot', 'rock'); setAngularVelocity('shot', 50)" );
	bed.g->update( 1.f / 30.f );
	EXPECT_FALSE( resources.isAudioPlaying(lang::String("rock_rolling")) );
}

TEST( GameLuaRollingTest, NoAudioOutputNoSounds )
{
	PhysicsTestBed bed;
	// This bed creates no audio output.
	ASSERT_EQ( nullptr, bed.resources->getResources()->getAudioOutput() );
	bed.run( WOODEN_WHEEL );
	bed.run( "setAngularVelocity('wheel', 20)" );
	bed.g->update( 1.f / 30.f );
	bed.g->update( 1.f / 30.f );
	// Both updates still reach the scripts, so their counter reads 2.
	EXPECT_EQ( 2.f, bed.number("updateCalls") );
}


} // namespace
