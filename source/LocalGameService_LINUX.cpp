/*
 * Local game service for Linux. platform() makes one instance for the process and adds it to the
 * shell's loop, whose pump runs deliver on every pass. Each request with an answer is queued as a
 * closure and run later, in order. Reports update the GameServiceStore and rewrite STORE_FILE
 * whenever the store accepts a change. The load methods merge what the game declared through
 * describeGame with identifiers the store kept. presentView builds a text-row view, and a touch
 * tells its observer and closes it.
 */
#include "LocalGameService.h"
#include "GameServiceView.h"
#include "UnreadableFile.h"
#include <io/std/AppDataInputStream.h>
#include <io/std/AppDataOutputStream.h>
#include <lang/Debug.h>
#include <lang/Throwable.h>
#include <pf/AlertBox.h>
#include <stdio.h>
#include <stdlib.h>


const char* const	LocalGameService::STORE_FILE = "gameservice.txt";
const char* const	LocalGameService::LOCAL_ERROR_DOMAIN = "LocalGameService";


GameCenterService* GameCenterService::platform()
{
	// Kept for the process: completion handlers and the shell's loop may still hold it at exit.
	static LocalGameService* service = nullptr;
	if ( !service )
	{
		service = new LocalGameService;
		// Joined only after the constructor has read the store, so no pump runs against an
		// unloaded store.
		service->joinPlatformLoop();
	}
	return service;
}


LocalGameService::LocalGameService() :
	m_authenticated( false ),
	m_inLoop( false ),
	m_viewKind( VIEW_LEADERBOARD ),
	m_viewObserver( nullptr )
{
	load();
}

LocalGameService::~LocalGameService()
{
	// Only an instance that joined the loop leaves it, so one made without joinPlatformLoop leaves
	// the loop untouched.
	if ( m_inLoop )
		pf::PlatformLoop::remove( this );
}

void LocalGameService::joinPlatformLoop()
{
	pf::PlatformLoop::add( this );
	m_inLoop = true;
}

bool LocalGameService::pump( gr::Context* )
{
	deliver();
	return false;
}

int LocalGameService::deliver()
{
	int count = 0;
	// Size is checked again on every round, so answers queued by an answer, such as authenticate's
	// observer notice, run in the same call and are counted.
	while ( m_queue.size() > 0 )
	{
		// Copied before removal so the closure stays alive while it runs, even if it adds to
		// m_queue.
		std::function<void()> answer = m_queue[0];
		m_queue.remove( 0 );
		answer();
		++count;
	}
	return count;
}

void LocalGameService::load()
{
	lang::String fullPath;
	lang::String problem;
	try
	{
		// fullPath is set only once the file opens; an empty fullPath in the handler therefore
		// means there was no file.
		io::AppDataInputStream in( STORE_FILE );
		fullPath = in.toString();
		// one byte past the limit tells a file that is too long
		int size = in.available();
		// Capping at MAX_BYTES + 1 lets parse see that the file is longer than the store takes and
		// reject it.
		if ( size > GameServiceStore::MAX_BYTES )
			size = GameServiceStore::MAX_BYTES + 1;
		lang::Array<char> bytes;
		// At least one element keeps begin() usable for an empty file, which is parsed as zero
		// bytes.
		bytes.resize( size > 0 ? size : 1 );
		int got = size > 0 ? in.read( bytes.begin(), size ) : 0;
		if ( !m_store.parse(bytes.begin(), got) )
			problem = "it is not a list of scores and achievements, or holds more than this service keeps";
	}
	catch ( const lang::Throwable& e )
	{
		// No file yet: nothing was kept.
		if ( fullPath.length() == 0 )
			return;
		problem = e.getMessage().format();
	}
	// The next save would write over what did not read: the player keeps the file,
	// and what did read is kept in its place at once.
	if ( problem.length() > 0 && UnreadableFile::keepAside("Game service file", STORE_FILE, fullPath, problem).length() > 0 )
		save();
}

bool LocalGameService::save()
{
	try
	{
		// The whole store is formatted and written each time; a failure is traced and returned as
		// false, which the report answers turn into saveError.
		lang::String text = m_store.format();
		io::AppDataOutputStream out( STORE_FILE );
		out.write( text.c_str(), text.length() );
		out.close();
		return true;
	}
	catch ( const lang::Throwable& e )
	{
		lang::Debug::printf( "Saving %s failed: %s\n", STORE_FILE, e.getMessage().format().c_str() );
		return false;
	}
}

GameCenterService::Error LocalGameService::saveError()
{
	return Error{ LOCAL_ERROR_DOMAIN, 1, "The result could not be saved." };
}

bool LocalGameService::hasLocalPlayerClass() const
{
	return true;
}

lang::String LocalGameService::systemVersion() const
{
	return "4.1";
}

bool LocalGameService::isAuthenticated() const
{
	return m_authenticated;
}

lang::String LocalGameService::playerID() const
{
	return "local";
}

lang::String LocalGameService::playerAlias() const
{
	const char* user = getenv( "USER" );
	return user && *user ? user : "Player";
}

void LocalGameService::authenticate( Completion done )
{
	m_queue.add( [this, done]()
	{
		// Only the first call changes the state; later calls answer at once without notifying
		// anyone.
		bool changed = !m_authenticated;
		m_authenticated = true;
		done( nullptr );
		if ( !changed )
			return;
		// Like the notification of a platform service, the change reaches the observers after the answer.
		m_queue.add( [this]()
		{
			// Walking a copy keeps the loop steady while observers add or remove others, and the
			// inner check skips any observer removed meanwhile.
			lang::Array<AuthenticationObserver*> observers = m_observers;
			for ( int i = 0; i < observers.size(); ++i )
			{
				// An observer may remove another one while it runs.
				for ( int j = 0; j < m_observers.size(); ++j )
					if ( m_observers[j] == observers[i] )
					{
						observers[i]->authenticationChanged();
						break;
					}
			}
		} );
	} );
}

void LocalGameService::addAuthenticationObserver( AuthenticationObserver* observer )
{
	// Duplicates are ignored, so each observer gets one notice per change.
	for ( int i = 0; i < m_observers.size(); ++i )
		if ( m_observers[i] == observer )
			return;
	m_observers.add( observer );
}

void LocalGameService::removeAuthenticationObserver( AuthenticationObserver* observer )
{
	for ( int i = 0; i < m_observers.size(); ++i )
		if ( m_observers[i] == observer )
		{
			m_observers.remove( i );
			return;
		}
}

void LocalGameService::reportScore( const lang::String& category, int64_t value, Completion done )
{
	m_queue.add( [this, category, value, done]()
	{
		// The file is rewritten only when offerScore returns true; otherwise the answer is success
		// without saving.
		if ( m_store.offerScore(category, value) && !save() )
		{
			Error error = saveError();
			done( &error );
			return;
		}
		done( nullptr );
	} );
}

void LocalGameService::reportAchievement( const lang::String& identifier, double percentComplete, Completion done )
{
	m_queue.add( [this, identifier, percentComplete, done]()
	{
		// Same rule as reportScore: only progress that offerProgress accepts is saved, and only a
		// failed save answers with an error.
		if ( m_store.offerProgress(identifier, percentComplete) && !save() )
		{
			Error error = saveError();
			done( &error );
			return;
		}
		done( nullptr );
	} );
}

// Declared categories come first in their order, followed by stored ones not declared, each using
// its identifier as its title. Example: declared "a" titled "Alpha", store holding "a" and "b",
// gives "a", "b" titled "Alpha", "b".
void LocalGameService::collectCategories( lang::Array<lang::String>* identifiers, lang::Array<lang::String>* titles ) const
{
	*identifiers = m_categories;
	*titles = m_categoryTitles;
	// Leaderboards kept from an earlier run stay visible even when the game no longer names them.
	for ( int i = 0; i < m_store.scores().size(); ++i )
	{
		const lang::String& category = m_store.scores()[i].category;
		bool known = false;
		for ( int j = 0; j < identifiers->size() && !known; ++j )
			known = (*identifiers)[j] == category;
		if ( !known )
		{
			identifiers->add( category );
			titles->add( category );
		}
	}
}

void LocalGameService::collectDescriptions( lang::Array<Description>* descriptions ) const
{
	*descriptions = m_descriptions;
	// Same merge as collectCategories: a stored achievement the game did not describe gets its
	// identifier as its title.
	for ( int i = 0; i < m_store.achievements().size(); ++i )
	{
		const lang::String& identifier = m_store.achievements()[i].identifier;
		bool known = false;
		for ( int j = 0; j < descriptions->size() && !known; ++j )
			known = (*descriptions)[j].identifier == identifier;
		if ( !known )
			descriptions->add( Description{identifier, identifier, ""} );
	}
}

void LocalGameService::loadCategories( CategoriesCompletion done )
{
	m_queue.add( [this, done]()
	{
		lang::Array<lang::String> identifiers;
		lang::Array<lang::String> titles;
		collectCategories( &identifiers, &titles );
		done( &identifiers, &titles, nullptr );
	} );
}

void LocalGameService::loadScores( const lang::String& category, int location, int length, ScoresCompletion done )
{
	m_queue.add( [this, category, location, length, done]()
	{
		// The one player holds rank 1 of every leaderboard it has a score on.
		lang::Array<Score> scores;
		Score local{ playerID(), 1, 0 };
		bool has = m_store.bestScore( category, &local.value );
		// The player is listed only if rank 1 falls inside [location, location + length). Location
		// 1 with length 10 lists it; location 2 gives an empty list, yet the total stays 1 and the
		// local score is still passed. The 64-bit sum keeps a large length from overflowing.
		if ( has && location <= 1 && static_cast<int64_t>(location) + length > 1 )
			scores.add( local );
		done( &scores, has ? 1 : 0, has ? &local : nullptr, nullptr );
	} );
}

void LocalGameService::loadAchievementDescriptions( DescriptionsCompletion done )
{
	m_queue.add( [this, done]()
	{
		lang::Array<Description> descriptions;
		collectDescriptions( &descriptions );
		done( &descriptions, nullptr );
	} );
}

void LocalGameService::loadAchievements( AchievementsCompletion done )
{
	m_queue.add( [this, done]()
	{
		lang::Array<Achievement> achievements;
		for ( int i = 0; i < m_store.achievements().size(); ++i )
		{
			const GameServiceStore::AchievementRecord& record = m_store.achievements()[i];
			// An achievement counts as completed at 100 percent or more.
			achievements.add( Achievement{record.identifier, record.percent >= 100.0, false, record.percent} );
		}
		done( &achievements, nullptr );
	} );
}

lang::String LocalGameService::categoryTitle( const lang::String& category ) const
{
	for ( int i = 0; i < m_categories.size(); ++i )
		if ( m_categories[i] == category )
			return m_categoryTitles[i];
	return category;
}

lang::Array<lang::String> LocalGameService::leaderboardRows() const
{
	lang::Array<lang::String> identifiers;
	lang::Array<lang::String> titles;
	collectCategories( &identifiers, &titles );
	lang::Array<lang::String> rows;
	for ( int i = 0; i < identifiers.size(); ++i )
	{
		int64_t best = 0;
		lang::String row = titles[i];
		if ( m_store.bestScore(identifiers[i], &best) )
		{
			char text[64];
			// A row reads like "Distance: 1. 1234".
			snprintf( text, sizeof(text), ": 1. %lld", static_cast<long long>(best) );
			row += text;
		}
		else
		{
			row += ": no score";
		}
		rows.add( row );
	}
	if ( rows.size() == 0 )
		rows.add( "No leaderboards" );
	return rows;
}

lang::Array<lang::String> LocalGameService::achievementRows() const
{
	lang::Array<Description> descriptions;
	collectDescriptions( &descriptions );
	lang::Array<lang::String> rows;
	for ( int i = 0; i < descriptions.size(); ++i )
	{
		double percent = m_store.percentComplete( descriptions[i].identifier );
		char text[32];
		if ( percent >= 100.0 )
			snprintf( text, sizeof(text), "[x] " );
		else
			snprintf( text, sizeof(text), "[%d%%] ", static_cast<int>(percent) );
		lang::String row = text;
		row += descriptions[i].title;
		rows.add( row );
	}
	if ( rows.size() == 0 )
		rows.add( "No achievements" );
	return rows;
}

bool LocalGameService::presentView( View view, ViewObserver* observer )
{
	// Every view ends with a blank row and the close hint. A view already shown is replaced, and
	// so is its observer.
	lang::Array<lang::String> rows = view == VIEW_LEADERBOARD ? leaderboardRows() : achievementRows();
	rows.add( "" );
	rows.add( "Touch to close" );
	m_view.reset( new GameServiceView(view == VIEW_LEADERBOARD ? "Leaderboards" : "Achievements", rows) );
	m_viewKind = view;
	m_viewObserver = observer;
	return true;
}

void LocalGameService::setViewRotation( View, float, bool )
{
	// The game's frame is already drawn for the display's orientation; the list needs no turn.
}

void LocalGameService::dismissView( View view )
{
	// A dismissal for the other kind of view leaves the shown one open.
	if ( !m_view || view != m_viewKind )
		return;
	m_view.reset();
	m_viewObserver = nullptr;
}

void LocalGameService::showAlert( const lang::String& title, const lang::String& )
{
	// Nothing waits for the alert; without a display it is only traced.
	pf::AlertBox alert;
	if ( alert.show(title, "", pf::AlertBox::TYPE_OK, nullptr) == pf::AlertBox::RESULT_NOT_SHOWN )
		lang::Debug::printf( "Game service alert: %s\n", title.c_str() );
}

void LocalGameService::describeGame( const lang::Array<lang::String>& categories, const lang::Array<lang::String>& categoryTitles, const lang::Array<Description>& achievements )
{
	m_categories = categories;
	m_categoryTitles = categoryTitles;
	// Titles are resized to the number of categories, so categoryTitle's index stays in range.
	m_categoryTitles.resize( m_categories.size() );
	m_descriptions = achievements;
}

void LocalGameService::drawViews( gr::Context* context )
{
	if ( m_view )
		m_view->draw( context );
}

bool LocalGameService::touchViews()
{
	if ( !m_view )
		return false;
	// Kind and observer are read before the callback, which may itself dismiss or present a view.
	ViewObserver* observer = m_viewObserver;
	View view = m_viewKind;
	if ( observer )
		observer->viewDidFinish( view );
	// An observer that does not close it still loses the view to the touch.
	dismissView( view );
	return true;
}
