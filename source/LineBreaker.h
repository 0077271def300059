#ifndef _LINEBREAKER_H
#define _LINEBREAKER_H


#include <lang/Array.h>
#include <functional>


/**
 * Breaks a text of UTF-16 code units into lines narrower than a box. Lines break
 * before a space or zero-width space, after a hyphen-minus and at a line feed; a word
 * wider than the box is cut between code units. Spaces after a wrap are dropped,
 * spaces at the start of the text or after a line feed stay. Every line holds at
 * least one code unit unless it is empty by a line feed, so even a box too narrow
 * for a single unit lays the text out to its end.
 */
class LineBreaker
{
public:
	/** Width in pixels of count code units from first on. */
	typedef std::function<int( int first, int count )>	Measure;

	/** One line: code units [start, end) and the width measured for it. */
	struct Line
	{
		int		start;
		int		end;
		int		width;
	};

	/** Appends the lines of text[0..n) to lines and returns the width of the widest (0 for none). */
	static int	breakLines( const short* text, int n, float width, const Measure& measure, lang::Array<Line>& lines );
};


#endif // _LINEBREAKER_H
