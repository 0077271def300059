/*
 * Tests pf::AppSettings, which reads boolean keys from a file in a temporary folder. The fixture
 * makes that folder the app data root before each test and resets the root afterwards.
 */
#include <pf/AppSettings.h>
#include <io/std/AppDataInputStream.h>
#include <gtest/gtest.h>
#include <TempFolder.h>


namespace
{


class AppSettingsTest :
	public ::testing::Test
{
protected:
	TempFolder	folder;

	void SetUp() override		{io::AppDataInputStream::setRootPath( folder.path().c_str() );}
	void TearDown() override	{io::AppDataInputStream::setRootPath( "" );}
};


} // namespace


TEST_F( AppSettingsTest, MissingFileOrKeyReadsFalse )
{
	pf::AppSettings settings;
	EXPECT_FALSE( settings.getBoolean("notifications") );
	EXPECT_FALSE( settings.isBoolean("notifications") );

	// A key that only starts with the requested name does not match it.
	folder.write( pf::AppSettingsImpl::FILE_NAME, "notificationsSound=true\n" );
	EXPECT_FALSE( settings.getBoolean("notifications") );
	EXPECT_FALSE( settings.isBoolean("notifications") );
}

TEST_F( AppSettingsTest, ValuesOfTheFile )
{
	folder.write( pf::AppSettingsImpl::FILE_NAME,
		"# written by the settings page\n"
		"notifications = true\r\n"
		"notificationsSound=false\n"
		"\n"
		"a=1\n"
		"b=yes\n"
		"c=TRUE\n"
		"noequals\n"
		"twice=true\n"
		"twice=false\n"
		"Notifications=false\n"
		"last=true" );
	// These lines show that spaces around '=' and a trailing \r are dropped, and that "1" and
	// "true" in any case are true while other values are false. Keys match case exactly, the last
	// duplicate wins, and a final line without a newline is still read.
	const struct { const char* key; bool value; } cases[] =
	{
		{ "notifications", true }, { "notificationsSound", false }, { "a", true }, { "b", false },
		{ "c", true }, { "noequals", false }, { "twice", false }, { "last", true }, { "", false },
	};
	pf::AppSettings settings;
	for ( const auto& c : cases )
	{
		EXPECT_EQ( c.value, settings.getBoolean(c.key) ) << c.key;
		EXPECT_EQ( c.value, settings.isBoolean(c.key) ) << c.key;
	}
}

TEST_F( AppSettingsTest, EveryQueryReadsTheFileAgain )
{
	pf::AppSettings settings;
	// The file is written after the object exists and changed between queries, so a cached value
	// would fail here.
	folder.write( pf::AppSettingsImpl::FILE_NAME, "notifications=true\n" );
	EXPECT_TRUE( settings.isBoolean("notifications") );
	folder.write( pf::AppSettingsImpl::FILE_NAME, "notifications=false\n" );
	EXPECT_FALSE( settings.getBoolean("notifications") );
}
