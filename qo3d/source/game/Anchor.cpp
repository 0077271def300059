/*
 * Turns one anchor word into a value for either the vertical or the horizontal half of an Anchor,
 * by looking the word up in a fixed table that records which half each word belongs to.
 */
#include <game/Anchor.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <string.h>


namespace game
{


namespace
{
	struct AnchorWord
	{
		const char*	word;
		bool		vertical;
		int			value;
	};

	const AnchorWord ANCHOR_WORDS[] =
	{
		{"TOP",			true,	Anchor::TOP},
		{"VCENTER",		true,	Anchor::VCENTER},
		{"BOTTOM",		true,	Anchor::BOTTOM},
		{"BASELINE",	true,	Anchor::BASELINE},
		{"VPIVOT",		true,	Anchor::VPIVOT},
		{"LEFT",		false,	Anchor::LEFT},
		{"HCENTER",		false,	Anchor::HCENTER},
		{"RIGHT",		false,	Anchor::RIGHT},
		{"HPIVOT",		false,	Anchor::HPIVOT},
	};
}


void Anchor::fromString( const char* word )
{
	if ( !word || !*word )
		return;

	for ( const AnchorWord& known : ANCHOR_WORDS )
	{
		// The match is exact and case-sensitive, so "top" or "Top " is not found. The first equal
		// entry decides which half is set and what value it gets.
		if ( !strcmp(word, known.word) )
		{
			(known.vertical ? vertical : horizontal) = known.value;
			return;
		}
	}
	lang::throwError( lang::Exception( lang::Format("Invalid anchor: {0}", word) ) );
}


} // game
