/*
 * Checks how LevelServiceReply reads a comma-separated reply as name, value pairs. Each of its
 * four text entries carries a present flag beside its value, and the seconds and error entries are
 * converted to int. A field list that does not pair up, including an empty reply, throws
 * lang::Exception with the text Malformed response.
 */
#include "ErrorText.h"
#include <LevelServiceReply.h>
#include <lang/Exception.h>
#include <gtest/gtest.h>
#include <climits>
#include <string>


// The level service's comma-separated reply.


TEST( LevelServiceReplyTest, FieldsArePairedIntoTheirEntries )
{
	struct Case
	{
		const char*	text;
		const char*	url;		// nullptr: not named by the reply
		const char*	today;
		const char*	message;
		const char*	uid;
		int			secondsToNext;
		int			error;
	};
	// These cases show several rules: names match only in lower case, unknown names are skipped
	// and a repeated name keeps its last value. Numbers truncate toward zero (12.9 gives 12, -3.5
	// gives -3) and clamp to the int range, and a missing seconds-to-next stays -1.
	const Case cases[] =
	{
		{"url,U,today,T,seconds-to-next,3600,error,0,error-message,,uid,42", "U", "T", "", "42", 3600, 0},
		{"error,7,error-message,M", nullptr, nullptr, "M", nullptr, -1, 7},
		{"URL,U,Today,T,Error,3", nullptr, nullptr, nullptr, nullptr, -1, 0},
		{"seconds-to-next,12.9", nullptr, nullptr, nullptr, nullptr, 12, 0},
		{"seconds-to-next,-3.5", nullptr, nullptr, nullptr, nullptr, -3, 0},
		{"url,first,url,second,other,x", "second", nullptr, nullptr, nullptr, -1, 0},
		{"seconds-to-next,1e30,error,-1e30", nullptr, nullptr, nullptr, nullptr, INT_MAX, INT_MIN},
		{"seconds-to-next,soon,error,", nullptr, nullptr, nullptr, nullptr, 0, 0},
		{"url,,today,", "", "", nullptr, nullptr, -1, 0},
	};
	for ( const Case& c : cases )
	{
		LevelServiceReply reply( c.text );
		const struct {const LevelServiceReply::Text& got; const char* want;} texts[] =
		{
			{reply.url, c.url}, {reply.today, c.today}, {reply.errorMessage, c.message}, {reply.uid, c.uid},
		};
		for ( const auto& text : texts )
		{
			EXPECT_EQ( text.want != nullptr, text.got.present ) << c.text;
			EXPECT_EQ( std::string(text.want ? text.want : ""), text.got.value.c_str() ) << c.text;
		}
		EXPECT_EQ( c.secondsToNext, reply.secondsToNext ) << c.text;
		EXPECT_EQ( c.error, reply.error ) << c.text;
	}
}

TEST( LevelServiceReplyTest, FieldsThatDoNotPairUpAreMalformed )
{
	for ( const char* text : {"url,U,today,T,error", "", "url", "a,b,c,d,e,f,g"} )
		EXPECT_EQ( "Malformed response", thrownMessage<lang::Exception>([&]{ LevelServiceReply reply( text ); }) ) << text;
}
