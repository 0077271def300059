#include "GameLua.h"
#include "LineBreaker.h"
#include <game/Resources.h>
#include <lang/ByteTempBuffer.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <lua/LuaTable.h>


// Text clipping.


void GameLua::clipText( lang::String textSet, lang::String id, float width )
{
	if ( !m_resources )
		lang::throwError( lang::Exception(lang::Format("No font is set while trying to get string width")) );
	const lang::String text = m_resources->getString( textSet, id );

	// UTF-16 never takes more units than UTF-8 takes bytes; one more for the terminator.
	const int capacity = text.length() + 1;
	lang::ByteTempBuffer buffer( capacity * 2 );
	short* units = reinterpret_cast<short*>( buffer.data() );
	const int n = text.getUTF16( units, capacity );

	lang::Array<LineBreaker::Line> lines;
	game::Resources* resources = m_resources;
	const int widest = LineBreaker::breakLines( units, n, width,
		[resources, &text]( int first, int count ) {return resources->getStringWidth( text, first, count );}, lines );

	lua::LuaTable table( luaState() );
	for ( int i = 0; i < lines.size(); ++i )
	{
		// The line is read up to a terminator put in after it for the moment.
		short* end = units + lines[i].end;
		const short saved = *end;
		*end = 0;
		table.setString( i + 1, lang::String::fromUTF16(units + lines[i].start) );
		*end = saved;
	}
	m_clippedText.setNumber( "widestLine", static_cast<float>(widest) );
	m_clippedText.setTable( "lines", table );
}
