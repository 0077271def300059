// The demo game in-process on its built data folder, driven as the shell drives it. OpenAL's
// wave driver writes what it plays, in real time, into a file whose loudness is measured.
#include "GameAppTestBed.h"
#include <gtest/gtest.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>


namespace
{


const int RATE = 44100;
const int FRAME_BYTES = 4;		// 16-bit stereo

/** A level a listener hears; the music plays at several thousand, silence is 0. */
const double AUDIBLE_RMS = 300;

/**
 * OpenAL writes everything it plays into a WAV file of the folder. The file grows while
 * it plays and its sizes are filled in only when it is closed, so it is read to its end.
 */
class WaveDriver
{
public:
	TempFolder		m_folder;

	WaveDriver()
	{
		m_folder.write( "alsoft.conf",
			"[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
			"[wave]\nfile = " + m_folder.file("out.wav") + "\n" );
		setenv( "ALSOFT_DRIVERS", "wave", 1 );
		setenv( "ALSOFT_CONF", m_folder.file("alsoft.conf").c_str(), 1 );
	}

	/** Stereo frames written so far. */
	size_t frames() const
	{
		return data().size() / FRAME_BYTES;
	}

	/** The loudness of the left channel over frames [from, to). */
	double rms( size_t from, size_t to ) const
	{
		const std::string bytes = data();
		double sum = 0;
		size_t n = 0;
		for ( size_t f = from ; f < to && (f + 1) * FRAME_BYTES <= bytes.size() ; ++f, ++n )
		{
			int16_t s;
			memcpy( &s, bytes.data() + f * FRAME_BYTES, 2 );
			sum += double(s) * s;
		}
		return n ? sqrt( sum / n ) : 0;
	}

private:
	std::string data() const
	{
		const std::string file = m_folder.read( "out.wav" );
		size_t pos = 12;
		while ( pos + 8 <= file.size() )
		{
			uint32_t size = 0;
			memcpy( &size, file.data() + pos + 4, 4 );
			if ( file.compare(pos, 4, "data") == 0 )
				return file.substr( pos + 8 );
			pos += 8 + size + (size & 1);
		}
		return "";
	}
};

/** Runs frames at about the game's rate until the test holds; false after a minute without. */
bool framesUntil( GameAppTestBed& bed, bool runFrames, const std::function<bool()>& done )
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds( 60 );
	while ( !done() )
	{
		if ( std::chrono::steady_clock::now() > deadline )
			return false;
		if ( runFrames )
			bed.frame();
		usleep( 16000 );
	}
	return true;
}

/** OpenAL reads its settings once, at its first call: every game of this program writes its sound there. */
const WaveDriver& waveDriver()
{
	static WaveDriver driver;
	return driver;
}
const WaveDriver& WAVE = waveDriver();

/** The demo's built data folder in place of the bed's own, its key file included. */
void useDemoData( GameAppTestBed& bed )
{
	const std::filesystem::path built = std::string( QO_GAME_DATA_PARENT ) + "/data_ipad";
	std::filesystem::remove_all( bed.dataFolder() );
	std::filesystem::create_directories( bed.dataFolder() );
	for ( const auto& entry : std::filesystem::directory_iterator(built) )
		std::filesystem::create_symlink( entry.path(), bed.dataFolder() + "/" + entry.path().filename().string() );
}


} // namespace


// As when the window loses the focus and gets it back.
TEST( DemoInProcessTest, TheMusicComesBackWithinASecondOfTheGameResuming )
{
	const WaveDriver& wave = WAVE;
	GameAppTestBed bed;
	useDemoData( bed );
	GameApp* app = bed.start();
	ASSERT_NE( nullptr, app );
	ASSERT_NE( nullptr, app->game() );
	// the shell's start and every focus change: the game, then its sound
	app->activate( true );
	ASSERT_TRUE( app->activateAudio(true) );

	const size_t quarter = RATE / 4;
	auto loudNow = [&] { size_t end = wave.frames(); return end > quarter && wave.rms(end - quarter, end) > AUDIBLE_RMS; };
	ASSERT_TRUE( framesUntil(bed, true, loudNow) ) << "the menu's music never played";

	// the focus goes: no frames run, and the music falls silent
	app->activate( false );
	app->activateAudio( false );
	const size_t paused = wave.frames();
	ASSERT_TRUE( framesUntil(bed, false, [&] {return wave.frames() > paused + RATE;}) );
	EXPECT_LT( wave.rms(paused + RATE - quarter, paused + RATE), AUDIBLE_RMS ) << "music while paused";

	// the focus comes back: frames run again, and the music is heard within a second
	const size_t resumed = wave.frames();
	app->activate( true );
	ASSERT_TRUE( app->activateAudio(true) );
	ASSERT_TRUE( framesUntil(bed, true, [&] {return wave.frames() > resumed + RATE;}) );
	EXPECT_GT( wave.rms(resumed + RATE - quarter, resumed + RATE), AUDIBLE_RMS ) << "no music a second after resuming";

	app->activateAudio( false );
}

// The wheel zooms a level, never the landscape behind the menus.
TEST( DemoInProcessTest, TheWheelLeavesTheMenusLandscapeAlone )
{
	GameAppTestBed bed;
	useDemoData( bed );
	GameApp* app = bed.start();
	ASSERT_NE( nullptr, app );
	app->activate( true );
	for ( int i = 0 ; i < 10 ; ++i )
		bed.frame();
	for ( int i = 0 ; i < 30 ; ++i )
	{
		app->mouseWheel( i < 15 ? 1 : -1 );
		bed.frame();
		ASSERT_FLOAT_EQ( 1.f, app->game()->sceneWorldScale() ) << "after " << i + 1 << " turns";
	}
	app->activate( false );
}
