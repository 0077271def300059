#ifndef _GAME_TEXTGROUP_H
#define _GAME_TEXTGROUP_H


#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/String.h>


namespace game
{


/** The texts of one locale by text id. */
class TextGroup :
	public lang::Object
{
public:
	TextGroup();
	~TextGroup();

	/** Stores the text of an id; a text stored before under the id is replaced. */
	void	put( const lang::String& id, const lang::String& text );

	/**
	 * The stored text of an id. A missing id is entered with itself as its
	 * text, so that it shows on screen and later look-ups find the entry.
	 */
	const lang::String&	get( const lang::String& id ) const;

private:
	mutable lang::Hashtable<lang::String,lang::String>	m_texts;

	TextGroup( const TextGroup& ) = delete;
	TextGroup& operator=( const TextGroup& ) = delete;
};


} // game


#endif // _GAME_TEXTGROUP_H
