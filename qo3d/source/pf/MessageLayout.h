#ifndef _PF_MESSAGELAYOUT_H
#define _PF_MESSAGELAYOUT_H


#include <functional>
#include <string>


namespace pf
{


/**
 * Lays a message of UTF-8 text out in lines no wider than a box, for a window
 * system's message box that draws each line as given. Lines break at spaces; a
 * path wider than a line keeps its first folder and as many of its last names as
 * fit, with "..." for the folders between; any other word wider than a line is cut
 * between characters. Line feeds of the message stay, and a line that fits is kept
 * as it is.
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
	static std::string	fitWord( const std::string& word, int width, const Measure& measure );
	static std::string	shortenPath( const std::string& path, int width, const Measure& measure );
	static std::string	cutIntoLines( const std::string& word, int width, const Measure& measure );
};


} // pf


#endif // _PF_MESSAGELAYOUT_H
