#ifndef _NET_NAMELOOKUP_H
#define _NET_NAMELOOKUP_H


#include <chrono>
#include <string>
#include <vector>


namespace net
{


class CancelFlag;

/** One address to try: its family and the bytes of its socket address. */
struct SocketAddress
{
	int							family;
	std::vector<unsigned char>	bytes;
};

/**
 * Resolves host names without letting the resolver hold the caller. The system's
 * lookup blocks for as long as the name server lets it, and the host may be chosen
 * by whoever serves the game's content; so each lookup runs on a thread of its own,
 * and the caller waits for it only until its deadline or its stop request. A lookup
 * that was given up finishes on its thread and frees everything it used there.
 *
 * Such a lookup keeps its place among the running ones until the name server lets it
 * go, so the places are shared out: callers asking for a name already being looked up
 * wait for that lookup, and the names of one domain take at most a share of the
 * places. An address written out (127.0.0.1, ::1) is read on the caller's thread and
 * needs no place.
 */
class NameLookup
{
public:
	typedef std::chrono::steady_clock::time_point	Deadline;

	/**
	 * The function that looks a name up, called on the lookup's own thread:
	 * the addresses of host in the order to try them, empty when it has none.
	 * Their ports do not matter: the lookup sets the one asked for.
	 */
	typedef std::vector<SocketAddress> (*Resolver)( const std::string& host );

	/** Most lookups that may be running at once, given up ones included. */
	static constexpr int MAX_RUNNING = 8;

	/** Most of them for names of one domain (its last two labels, as example.com). */
	static constexpr int MAX_RUNNING_PER_DOMAIN = MAX_RUNNING / 2;

	/**
	 * The addresses of host, waiting at most until the deadline and no longer than
	 * the cancel flag, when given, stays clear.
	 * @exception lang::Exception "Failed to resolve address for {0}" when the name has no address,
	 * "Failed to resolve address for {0}: too many lookups running" when no place is left for
	 * its lookup, "Timed out resolving address for {0}" at the deadline, "Connection cancelled"
	 * once the flag is cancelled.
	 */
	static std::vector<SocketAddress>	resolve( const std::string& host, unsigned short port,
		Deadline deadline, const CancelFlag* cancel );

	/** The system's lookup (getaddrinfo), the resolver unless another is set. */
	static std::vector<SocketAddress>	systemResolver( const std::string& host );

	/** Makes later lookups call resolver; null sets the system's back. */
	static void		setResolver( Resolver resolver );
};


} // net


#endif // _NET_NAMELOOKUP_H
