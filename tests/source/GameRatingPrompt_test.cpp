#include "TempFolder.h"
#include <GameRatingPrompt.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <string>


namespace
{


class RatingPromptTest :
	public testing::Test
{
protected:
	TempFolder	folder;

	void SetUp() override
	{
		// no display: the alert cannot be shown, so the question stays due
		unsetenv( "DISPLAY" );
		unsetenv( "WAYLAND_DISPLAY" );
		io::AppDataInputStream::setRootPath( folder.path().c_str() );
		io::AppDataOutputStream::setRootPath( folder.path().c_str() );
	}

	std::string state()				{return folder.read( GameRatingPrompt::STATE_FILE );}

	static long	today()				{return long( time(nullptr) / 86400 );}
};


} // namespace


TEST_F( RatingPromptTest, LaunchesAreCountedFromTheFirstDay )
{
	GameRatingPrompt::appStarted();
	EXPECT_EQ( "launches 1\nfirstDay " + std::to_string(today()) + "\nasked 0\n", state() );
	GameRatingPrompt::appStarted();
	GameRatingPrompt::appBecameActive();
	EXPECT_EQ( "launches 2\nfirstDay " + std::to_string(today()) + "\nasked 0\n", state() ) << "coming back is not a launch";
}

TEST_F( RatingPromptTest, AnUnreadableCountIsKeptAsideAndStartsAfresh )
{
	const std::string texts[] = {"garbage", "launches -4\nfirstDay 3\nasked 0\n", "launches 2\nfirstDay 3\nasked 7\n",
		"launches 2\nfirstDay 3\nasked 1x", "launches 2\nfirstDay 3\nasked 1\n" + std::string(5000, '\n')};
	const std::string kept = std::string( GameRatingPrompt::STATE_FILE ) + ".unreadable";
	int copy = 1;
	for ( const std::string& text : texts )
	{
		folder.write( GameRatingPrompt::STATE_FILE, text );
		testing::internal::CaptureStderr();
		GameRatingPrompt::appStarted();
		std::string err = testing::internal::GetCapturedStderr();
		EXPECT_EQ( "launches 1\nfirstDay " + std::to_string(today()) + "\nasked 0\n", state() ) << text;
		const std::string keptName = copy == 1 ? kept : kept + "." + std::to_string( copy );
		EXPECT_EQ( text, folder.read(keptName) ) << text;
		EXPECT_NE( std::string::npos, err.find(keptName) ) << err;
		++copy;
	}
}

TEST_F( RatingPromptTest, AQuestionThatCouldNotBeShownStaysDue )
{
	folder.write( GameRatingPrompt::STATE_FILE, "launches 9\nfirstDay 100\nasked 0\n" );
	GameRatingPrompt::appStarted();
	EXPECT_EQ( "launches 10\nfirstDay 100\nasked 0\n", state() );

	folder.write( GameRatingPrompt::STATE_FILE, "launches 9\nfirstDay 100\nasked 1\n" );
	GameRatingPrompt::appBecameActive();
	EXPECT_EQ( "launches 9\nfirstDay 100\nasked 1\n", state() );
}
