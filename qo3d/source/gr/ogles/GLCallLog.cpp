/*
 * Records GL calls in one process-wide vector. start clears it, note appends to it through add
 * while recording is on, and the queries read it in call order.
 */
#include "GLCallLog.h"
#include <string.h>
#include <vector>


namespace gr
{


bool GLCallLog::sm_recording = false;

static std::vector<GLCallLog::Call>& calls()
{
	// A function-local static is built on first use, so noting a call never depends on the order
	// of static initialisation.
	static std::vector<GLCallLog::Call> s_calls;
	return s_calls;
}

void GLCallLog::start()
{
	calls().clear();
	sm_recording = true;
}

void GLCallLog::stop()
{
	sm_recording = false;
}

int GLCallLog::size()
{
	return (int)calls().size();
}

const GLCallLog::Call& GLCallLog::get( int index )
{
	return calls()[index];
}

int GLCallLog::count( const char* name )
{
	int n = 0;
	for ( const Call& call : calls() )
		if ( !strcmp(call.name, name) )
			++n;
	return n;
}

const GLCallLog::Call* GLCallLog::last( const char* name )
{
	const std::vector<Call>& all = calls();
	// Walking backwards returns the most recent match first. i stays one past the index, so the
	// loop ends at zero without unsigned wrap.
	for ( size_t i = all.size() ; i > 0 ; --i )
		if ( !strcmp(all[i-1].name, name) )
			return &all[i-1];
	return nullptr;
}

void GLCallLog::add( const char* name, int a0, int a1, int a2, int a3 )
{
	Call call = {name, {a0, a1, a2, a3}};
	calls().push_back( call );
}


} // gr
