#ifndef _PF_MESSAGELAYOUT_H
#define _PF_MESSAGELAYOUT_H


#include <functional>
#include <string>


namespace pf
{


/**
 * Lays a message of UTF-8 text out in lines no wider than a box, for a window
 * system's message box that draws each line as given. Lines break at spaces, and a
 * word wider than a line (a long address, a path) is broken between characters over
 * as many lines as it needs: every character of the message is shown, in order. Line
 * feeds of the message stay, and a line that fits is kept as it is.
 */
class MessageLayout
{
public:
	/** Width in pixels of one line of text as the box draws it. */
	typedef std::function<int( const std::string& line )>	Measure;

	/** The message in lines no wider than width, joined by line feeds. */
	static std::string	fitToWidth( const std::string& message, int width, const Measure& measure );

private:
	static std::string	fitParagraph( const std::string& paragraph, int width, const Measure& measure );
	static std::string	cutIntoLines( const std::string& word, int width, const Measure& measure );
};


} // pf


#endif // _PF_MESSAGELAYOUT_H
