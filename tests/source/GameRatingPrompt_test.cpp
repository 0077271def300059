/*
 * Tests how the rating prompt keeps its state: a small text file of launch count, first day and
 * asked flag, kept under a temporary app data root. The fixture clears the display variables so no
 * real alert can appear, and points both app data streams at a fresh folder. Each test calls
 * appStarted, appBecameActive and askWhenDue in the order an app would, then compares the file's
 * text. A fake asker set through setAsker stands in for the alert, so each case picks its answer.
 */
#include "TempFolder.h"
#include <GameRatingPrompt.h>
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/String.h>
#include <pf/AlertBox.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <string>
#include <vector>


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
		// Input and output share one root, so what one call writes is what the next call reads.
		io::AppDataInputStream::setRootPath( folder.path().c_str() );
		io::AppDataOutputStream::setRootPath( folder.path().c_str() );
	}

	std::string state()				{return folder.read( GameRatingPrompt::STATE_FILE );}

	// Whole days since the Unix epoch, the unit firstDay is stored in; for example, a time of
	// 172800 seconds gives day 2.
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
	// Each text must be refused: no numbers, a negative launch count, an asked flag of 7, junk
	// after the flag, and a valid record followed by 5000 newlines.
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
		// The first kept copy takes the plain .unreadable name and later ones add .2, .3 and so
		// on, so an earlier copy is never overwritten.
		const std::string keptName = copy == 1 ? kept : kept + "." + std::to_string( copy );
		EXPECT_EQ( text, folder.read(keptName) ) << text;
		EXPECT_NE( std::string::npos, err.find(keptName) ) << err;
		++copy;
	}
}

TEST_F( RatingPromptTest, AQuestionThatCouldNotBeShownStaysDue )
{
	// At launch 10 the question is due, but with no display it cannot be shown, so asked stays 0.
	folder.write( GameRatingPrompt::STATE_FILE, "launches 9\nfirstDay 100\nasked 0\n" );
	GameRatingPrompt::appStarted();
	GameRatingPrompt::askWhenDue( "Rate", "Rate it?" );
	EXPECT_EQ( "launches 10\nfirstDay 100\nasked 0\n", state() );

	folder.write( GameRatingPrompt::STATE_FILE, "launches 9\nfirstDay 100\nasked 1\n" );
	// Coming back to the foreground adds no launch, so launches stays 9; with asked already 1,
	// nothing changes.
	GameRatingPrompt::appBecameActive();
	GameRatingPrompt::askWhenDue( "Rate", "Rate it?" );
	EXPECT_EQ( "launches 9\nfirstDay 100\nasked 1\n", state() );
}

namespace
{


// What the fake asker returns; each case sets it before asking.
int gAnswer = pf::AlertBox::RESULT_NOT_SHOWN;
std::vector<std::string> gAsked;

int answer( const lang::String& title, const lang::String& question )
{
	gAsked.push_back( std::string(title.c_str()) + " | " + question.c_str() );
	return gAnswer;
}


} // namespace

// The question waits for the game to ask it, with the game's texts, and any answer ends the asking.
TEST_F( RatingPromptTest, TheGameAsksWhenDueAndAnyAnswerEndsTheAsking )
{
	// askWhenDue runs twice in each case, and at most one question is recorded, so a second call
	// in the same run never asks again, even after a NOT_SHOWN answer.
	GameRatingPrompt::setAsker( answer );
	struct Case { const char* count; int answer; bool asks; const char* after; };
	const Case cases[] = {
		{"launches 3\nfirstDay 100\nasked 0\n", pf::AlertBox::RESULT_YES, false, "launches 4\nfirstDay 100\nasked 0\n"},
		{"launches 9\nfirstDay 100\nasked 1\n", pf::AlertBox::RESULT_YES, false, "launches 10\nfirstDay 100\nasked 1\n"},
		{"launches 9\nfirstDay 100\nasked 0\n", pf::AlertBox::RESULT_YES, true, "launches 10\nfirstDay 100\nasked 1\n"},
		{"launches 9\nfirstDay 100\nasked 0\n", pf::AlertBox::RESULT_NO, true, "launches 10\nfirstDay 100\nasked 1\n"},
		{"launches 9\nfirstDay 100\nasked 0\n", pf::AlertBox::RESULT_NOT_SHOWN, true, "launches 10\nfirstDay 100\nasked 0\n"},
	};
	for ( const Case& c : cases )
	{
		SCOPED_TRACE( testing::Message() << c.count << c.answer );
		folder.write( GameRatingPrompt::STATE_FILE, c.count );
		gAsked.clear();
		gAnswer = c.answer;
		GameRatingPrompt::appStarted();
		EXPECT_TRUE( gAsked.empty() ) << "asked before the game did";
		GameRatingPrompt::askWhenDue( "Titel", "Frage?" );
		GameRatingPrompt::askWhenDue( "Titel", "Frage?" );
		EXPECT_EQ( c.asks ? std::vector<std::string>{"Titel | Frage?"} : std::vector<std::string>(), gAsked );
		EXPECT_EQ( c.after, state() );
	}

	// not shown: asked again on the next return to the foreground
	gAsked.clear();
	// The last case left asked 0, so returning to the foreground makes the question due again, and
	// a NO answer sets asked to 1.
	gAnswer = pf::AlertBox::RESULT_NO;
	GameRatingPrompt::appBecameActive();
	GameRatingPrompt::askWhenDue( "Titel", "Frage?" );
	EXPECT_EQ( 1u, gAsked.size() );
	EXPECT_EQ( "launches 10\nfirstDay 100\nasked 1\n", state() );
	// The asker is global, so it is reset here to keep the fake out of later tests.
	GameRatingPrompt::setAsker( nullptr );
}
