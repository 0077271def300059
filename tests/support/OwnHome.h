#ifndef _TESTS_SUPPORT_OWNHOME_H
#define _TESTS_SUPPORT_OWNHOME_H


#include <gtest/gtest.h>
#include <stdlib.h>
#include <memory>
#include "TempFolder.h"


/**
 * A home folder of the test program's own, set before its first test: HOME and the
 * XDG data, cache and configuration folders point into it. Libraries that keep their
 * data and caches under the user's home (the web engine does) then leave nothing in
 * the real one. The folder goes when the program's tests are over.
 *
 *     static OwnHome& home = OwnHome::ensure();
 */
class OwnHome :
	public ::testing::Environment
{
public:
	/** The one home of the program, set before the first test. */
	static OwnHome& ensure()
	{
		static OwnHome* s_home = nullptr;
		if ( !s_home )
		{
			s_home = new OwnHome;
			::testing::AddGlobalTestEnvironment( s_home );
		}
		return *s_home;
	}

	void SetUp() override
	{
		m_home.reset( new TempFolder );
		setenv( "HOME", m_home->path().c_str(), 1 );
		setenv( "XDG_DATA_HOME", m_home->file("share").c_str(), 1 );
		setenv( "XDG_CACHE_HOME", m_home->file("cache").c_str(), 1 );
		setenv( "XDG_CONFIG_HOME", m_home->file("config").c_str(), 1 );
	}

	void TearDown() override
	{
		m_home.reset();
	}

private:
	std::unique_ptr<TempFolder>	m_home;
};


#endif // _TESTS_SUPPORT_OWNHOME_H
