#ifndef _FRAMEWORK_SCREENSHOT_H
#define _FRAMEWORK_SCREENSHOT_H


#include <lang/String.h>
#include <stdint.h>
#include <vector>


namespace framework
{


/**
 * The frame that the command line asked to keep as a picture: the pixels of the
 * last frame shown, kept frame by frame however the run ends, and written as a
 * PNG file at the end. Nothing here throws, since frames are kept from inside the
 * rendering context's present callback.
 */
class Screenshot
{
public:
	/** @param fileName PNG file to write; empty when no screenshot was asked for. */
	explicit Screenshot( const lang::String& fileName );

	/** Whether a screenshot was asked for. */
	bool					wanted() const		{return m_fileName.length() > 0;}

	/**
	 * Room for the next frame's RGBA pixels (rows bottom to top, as GL reads them),
	 * or null when there is no memory for them: that is reported, and the frame is
	 * not kept.
	 */
	std::vector<uint8_t>*	frameBuffer( int width, int height );

	/** Called once the pixels of frameBuffer's frame are in. */
	void					kept()				{m_kept = true;}

	/**
	 * Writes the last kept frame.
	 *
	 * @return false, with the reason on standard error, when a screenshot was asked
	 *         for and none was written.
	 */
	bool					write();

	Screenshot( const Screenshot& ) = delete;
	Screenshot& operator=( const Screenshot& ) = delete;

private:
	lang::String			m_fileName;
	std::vector<uint8_t>	m_pixels;
	int						m_width;
	int						m_height;
	/** Whether the pixels hold a whole frame. */
	bool					m_kept;
	/** Whether the last frame shown could not be kept for want of memory. */
	bool					m_lost;
};


} // framework


#endif // _FRAMEWORK_SCREENSHOT_H
