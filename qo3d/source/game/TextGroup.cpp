/*
 * Maps text ids to texts. get never fails: the mutable table lets a const look-up enter a missing
 * id as its own text.
 */
#include <game/TextGroup.h>


namespace game
{


TextGroup::TextGroup()
{
}

TextGroup::~TextGroup()
{
}

void TextGroup::put( const lang::String& id, const lang::String& text )
{
	m_texts.put( id, text );
}

const lang::String& TextGroup::get( const lang::String& id ) const
{
	const lang::String* text = m_texts.get( id );
	if ( text )
		return *text;

	m_texts.put( id, id );
	return *m_texts.get( id );
}


} // game
