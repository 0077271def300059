// tools/setup.sh fetching and unpacking a third-party source package, run on a copy of
// the script whose package table names one small package, "demo" at upstream version 1.0.
// Stand-ins for apt and dpkg-source on the PATH play Debian's archive: what the local
// index lists, what the mirrors serve, and the tree each revision unpacks to.
#include <TempFolder.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include <sys/wait.h>


namespace
{


// Answers only showsrc. The package name is the third argument, after --only-source. A missing or
// empty index-NAME file exits 100 with no records, which is the "no source index yet" case.
// Otherwise it prints one Package/Version record per listed version.
const char* const APT_CACHE = R"(#!/bin/sh
# apt-cache showsrc --only-source NAME: the records of the local index
[ "$1" = showsrc ] || exit 1
f="$STUB_STATE/index-$3"
[ -s "$f" ] || exit 100
for v in $(cat "$f"); do printf 'Package: %s\nVersion: %s\n\n' "$3" "$v"; done
)";

// Every call is appended to state/log, which downloads() counts. update copies each served-NAME
// over index-NAME. source takes its last argument as NAME=VERSION and strips the Debian revision,
// so demo=1.0-2 gives upstream 1.0. It fails with 404 and status 100 unless VERSION is a word in
// served-NAME, then writes the orig tarball, a debian tarball and a .dsc naming both.
const char* const APT_GET = R"(#!/bin/sh
echo "apt-get $*" >>"$STUB_STATE/log"
case "$1" in
  update)
    for f in "$STUB_STATE"/served-*; do cp "$f" "$STUB_STATE/index-${f##*/served-}"; done ;;
  indextargets)
    echo "MetaKey: main/source/Sources" ;;
  source)
    for spec; do :; done
    name=${spec%%=*}; version=${spec#*=}; upstream=${version%-*}
    grep -qw -- "$version" "$STUB_STATE/served-$name" || { echo "404 $spec" >&2; exit 100; }
    cp "$STUB_STATE/${name}_${upstream}.orig.tar.gz" .
    echo "$version" >"${name}_${version}.debian.tar.xz"
    printf 'Source: %s\nVersion: %s\nFiles:\n 0 1 %s\n 0 1 %s\n' "$name" "$version" \
      "${name}_${upstream}.orig.tar.gz" "${name}_${version}.debian.tar.xz" >"${name}_${version}.dsc" ;;
esac
)";

// dpkg-source -x DSC TARGET: a tree of one file, slow when told to be
const char* const DPKG_SOURCE = R"(#!/bin/sh
for target; do :; done
for a; do case "$a" in *.dsc) dsc=$a ;; esac; done
version=$(sed -n 's/^Version: //p' "$dsc")
mkdir -p "$target"
sleep "${STUB_UNPACK_SECONDS:-0}"
if [ -f "$STUB_STATE/tree-$version" ]; then cp "$STUB_STATE/tree-$version" "$target/greeting.txt"; else echo hello >"$target/greeting.txt"; fi
)";

// every package counts as installed
const char* const DPKG_QUERY = R"(#!/bin/sh
for p; do case "$p" in -*) ;; *) echo "ii $p" ;; esac; done
)";

// Runs its arguments directly, with no password prompt.
const char* const SUDO = "#!/bin/sh\nexec \"$@\"\n";

// Turns greeting.txt's single line "hello" into "hello, patched". It applies to the default tree
// dpkg-source writes, but not to a tree-VERSION file with other text.
const char* const PATCH = "--- a/greeting.txt\n+++ b/greeting.txt\n@@ -1 +1 @@\n-hello\n+hello, patched\n";


// status is -1 when popen fails or the shell does not exit normally. output holds stdout and
// stderr together.
struct Result
{
	int			status;
	std::string	output;
};

class SetupTest :
	public ::testing::Test
{
protected:
	// Working directory of every command, holding tools/, stubs/ and state/, plus whatever
	// setup.sh creates there (third_party/, .cache).
	TempFolder	m_top;

	void SetUp() override
	{
		std::string script = readFileBytes( std::string(QO_TEST_TOOLS_DIR) + "/setup.sh" );
		// The SOURCES array is taken from "\nSOURCES=(\n" to the first "\n)\n" after it. The
		// asserts run before replace so that a missing marker stops the test instead of reaching
		// replace with npos.
		size_t begin = script.find( "\nSOURCES=(\n" );
		size_t end = script.find( "\n)\n", begin );
		ASSERT_NE( std::string::npos, begin );
		ASSERT_NE( std::string::npos, end );
		// end + 3 - begin spans through the closing ")\n", leaving exactly one entry: demo at 1.0.
		script.replace( begin, end + 3 - begin, "\nSOURCES=(\n  \"demo 1.0 demo\"\n)\n" );

		ASSERT_EQ( 0, shell("mkdir -p tools/patches/demo stubs state") );
		m_top.write( "tools/setup.sh", script );
		m_top.write( "tools/patches/demo/01-greeting.patch", PATCH );
		m_top.write( "stubs/apt-cache", APT_CACHE );
		m_top.write( "stubs/apt-get", APT_GET );
		m_top.write( "stubs/dpkg-source", DPKG_SOURCE );
		m_top.write( "stubs/dpkg-query", DPKG_QUERY );
		m_top.write( "stubs/sudo", SUDO );
		m_top.write( "state/demo_1.0.orig.tar.gz", "upstream sources 1.0\n" );
		m_top.write( "state/log", "" );
		// The checksum of the unaltered orig tarball becomes the pin in tools/third_party.sha256,
		// which the tarball-mismatch case breaks.
		ASSERT_EQ( 0, shell("chmod +x stubs/* && cd state && sha256sum demo_1.0.orig.tar.gz >../tools/third_party.sha256") );
	}

	/** Sets what the local index lists and what the mirrors serve (Debian versions, space-separated). */
	void archive( const std::string& index, const std::string& served )
	{
		// index-demo is what apt-cache reports before any update. served-demo is what apt-get
		// source accepts and what update copies into the index.
		m_top.write( "state/index-demo", index );
		m_top.write( "state/served-demo", served );
	}

	// Runs in the folder without STUB_STATE or stubs/ on the PATH. It returns system()'s raw wait
	// status, so it is only ever compared with 0.
	int shell( const std::string& command )
	{
		return system( ("cd '" + m_top.path() + "' && " + command).c_str() );
	}

	Result runSetup()
	{
		return runWithStubs( "bash tools/setup.sh" );
	}

	/** Runs a shell command in the folder, with the stand-ins first on the PATH. */
	Result runWithStubs( const std::string& what )
	{
		// STUB_STATE points the scripts at state/, and stubs/ comes first on the PATH so apt-get,
		// dpkg-source and sudo resolve there. 2>&1 folds stderr into the captured output.
		std::string command = "cd '" + m_top.path() + "' && export STUB_STATE='" + m_top.path() + "/state' PATH='" +
			m_top.path() + "/stubs':\"$PATH\" && " + what + " 2>&1";
		Result result = {-1, ""};
		FILE* out = popen( command.c_str(), "r" );
		if ( !out )
			return result;
		char buf[256];
		size_t got;
		while ( (got = fread(buf, 1, sizeof(buf), out)) > 0 )
			result.output.append( buf, got );
		int status = pclose( out );
		// pclose gives a wait status, and WEXITSTATUS turns it into the exit code.
		result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
		return result;
	}

	int downloads() const
	{
		std::string log = m_top.read( "state/log" );
		int n = 0;
		// Restarting the search one character past each hit counts each "apt-get source" once,
		// e.g. a log of one update and one source line gives 1.
		for ( size_t at = log.find("apt-get source") ; at != std::string::npos ; at = log.find("apt-get source", at + 1) )
			++n;
		return n;
	}
};


} // namespace


TEST_F( SetupTest, TakesTheNewestRevisionOfThePinnedUpstreamAndPatchesIt )
{
	const struct
	{
		const char*	name;
		const char*	index;
		const char*	served;
		const char*	revision;
	} cases[] =
	{
		{"revisions of other upstream versions are passed over", "0.9-5 1.0-1 1.0-2", "0.9-5 1.0-1 1.0-2", "1.0-2"},
		{"no source index yet", "", "1.0-3", "1.0-3"},
		{"an index older than the mirrors", "1.0-1", "1.0-2", "1.0-2"},
	};
	for ( const auto& c : cases )
	{
		SCOPED_TRACE( c.name );
		// Clears the tree and the cache, and truncates the log so downloads() counts this case
		// only. archive then rewrites index-demo, which an update may have overwritten.
		shell( "rm -rf third_party .cache && : >state/log" );
		archive( c.index, c.served );

		Result first = runSetup();
		int fetches = downloads();
		EXPECT_EQ( 0, first.status ) << first.output;
		EXPECT_NE( std::string::npos, first.output.find(std::string("from Debian's revision ") + c.revision) ) << first.output;
		EXPECT_EQ( "hello, patched\n", m_top.read("third_party/demo/greeting.txt") );
		EXPECT_EQ( std::string(c.revision) + "\n", m_top.read("third_party/demo/.qo-debian-revision") );

		// nothing to do the second time, and nothing fetched again once the tree is remade
		Result second = runSetup();
		EXPECT_EQ( 0, second.status );
		// An up-to-date run must print nothing at all.
		EXPECT_EQ( "", second.output );
		// Removing the stamp makes the third run rebuild the tree. The unchanged download count
		// shows it reused what the first run fetched.
		shell( "rm third_party/demo/.qo-stamp" );
		Result third = runSetup();
		EXPECT_EQ( 0, third.status ) << third.output;
		EXPECT_EQ( fetches, downloads() );
	}
}

TEST_F( SetupTest, FailuresStopWithWhatToReviewAndLeaveNoTree )
{
	const struct
	{
		const char*	name;
		const char*	served;
		const char*	tree;
		const char*	orig;
		const char*	message;
	} cases[] =
	{
		{"a new upstream version", "1.1-1", "", "",
			"Debian no longer offers demo 1.0 (it offers: 1.1-1). Review tools/patches/demo"},
		{"a patch that no longer applies", "1.0-2", "goodbye\n", "",
			"tools/patches/demo/01-greeting.patch no longer applies to Debian's demo 1.0-2"},
		{"an upstream tarball that differs from the pin", "1.0-2", "", "other sources\n",
			"the upstream tarball of demo 1.0-2 does not match"},
	};
	for ( const auto& c : cases )
	{
		SCOPED_TRACE( c.name );
		// Removes tree-* so the "goodbye" tree does not leak into later cases.
		shell( "rm -rf third_party .cache state/tree-*" );
		archive( c.served, c.served );
		if ( *c.tree )
			m_top.write( "state/tree-1.0-2", c.tree );
		std::string pinned = m_top.read( "state/demo_1.0.orig.tar.gz" );
		if ( *c.orig )
			m_top.write( "state/demo_1.0.orig.tar.gz", c.orig );

		Result r = runSetup();
		// The pinned tarball is restored right after the run, so later cases and tests fetch the
		// original bytes.
		m_top.write( "state/demo_1.0.orig.tar.gz", pinned );
		EXPECT_NE( 0, r.status );
		EXPECT_NE( std::string::npos, r.output.find(c.message) ) << r.output;
		// No greeting.txt may be left under third_party/demo after a failure.
		EXPECT_EQ( "(missing)", m_top.read("third_party/demo/greeting.txt") );
	}
}

TEST_F( SetupTest, PatchThatNoLongerAppliesKeepsTheTreeThatWasThere )
{
	archive( "1.0-1", "1.0-1" );
	ASSERT_EQ( 0, runSetup().status );

	// a fresh cache and a changed tree make the next run take the new revision
	archive( "1.0-2", "1.0-2" );
	m_top.write( "state/tree-1.0-2", "goodbye\n" );
	// Dropping the cache and the stamp forces a fetch of 1.0-2, whose tree the patch cannot
	// change. The tree patched from 1.0-1 must still be there.
	shell( "rm -rf .cache third_party/demo/.qo-stamp" );
	EXPECT_NE( 0, runSetup().status );
	EXPECT_EQ( "hello, patched\n", m_top.read("third_party/demo/greeting.txt") );
}

TEST_F( SetupTest, RunsStartedTogetherTakeTurns )
{
	archive( "1.0-1", "1.0-1" );
	// The first run goes to the background with its pid in a. wait $a collects its status, and
	// both codes are written to state/status.
	m_top.write( "state/run-both.sh",
		"bash tools/setup.sh >state/out-a 2>&1 & a=$!\n"
		"bash tools/setup.sh >state/out-b 2>&1; b=$?\n"
		"wait $a; a=$?\n"
		"echo \"$a $b\" >state/status\n" );
	// the unpack is slow, so the second run comes while the first is in the middle of it
	runWithStubs( "STUB_UNPACK_SECONDS=1 sh state/run-both.sh" );

	EXPECT_EQ( "0 0\n", m_top.read("state/status") ) << m_top.read( "state/out-a" ) << m_top.read( "state/out-b" );
	// Both runs succeed but fetch only once, and one of them reports that it waited for the other.
	EXPECT_EQ( 1, downloads() );
	EXPECT_EQ( "hello, patched\n", m_top.read("third_party/demo/greeting.txt") );
	EXPECT_NE( std::string::npos, (m_top.read("state/out-a") + m_top.read("state/out-b")).find("waiting for another setup run") );
}
