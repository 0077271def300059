#ifndef _FRAMEWORK_LANDSCAPEVIEW_H
#define _FRAMEWORK_LANDSCAPEVIEW_H


#include <stdint.h>
#include <vector>


namespace framework
{


/**
 * Shows a device screen that is turned on its side upright in a desktop window.
 *
 * A tablet's screen is upright (portrait), and a landscape game draws across it turned
 * by the display orientation. On the desktop the window itself is landscape: the engine
 * draws into a frame buffer of the device's size, and each present turns that picture
 * back into the window by the orientation it was drawn with. The turn saves the GL state
 * it changes and puts it back, so the engine's own record of that state stays true.
 */
class LandscapeView
{
public:
	/**
	 * Makes the device-sized frame buffer on the window's current GL context, which becomes
	 * the screen that the engine draws to.
	 *
	 * @exception lang::Exception when the frame buffer or the presenting context cannot be made.
	 */
	LandscapeView( void* window, void* engineContext, int deviceWidth, int deviceHeight, bool depth );

	/** Releases the frame buffer; the engine's context must be current. */
	~LandscapeView();

	/**
	 * Turns the last picture into the window and shows it. When shot is given, the window's
	 * picture is read into it first (RGBA rows bottom to top).
	 */
	void	present( int orientation, std::vector<uint8_t>* shot, int* shotWidth, int* shotHeight );

	/** Sets the swap interval of the window's context; false when refused. */
	bool	setSwapInterval( int interval );

	/**
	 * The device-screen point that shows at a window point, for a device of the given
	 * upright size drawn in the given orientation.
	 */
	static void	deviceFromWindow( int orientation, int deviceWidth, int deviceHeight,
		float x, float y, float* deviceX, float* deviceY );

	LandscapeView( const LandscapeView& ) = delete;
	LandscapeView& operator=( const LandscapeView& ) = delete;

private:
	void*		m_window;
	void*		m_engineContext;
	int			m_deviceWidth;
	int			m_deviceHeight;
	int			m_textureSize;
	uint32_t	m_framebuffer;
	uint32_t	m_texture;
	uint32_t	m_depthbuffer;

	void		release();
};


} // framework


#endif // _FRAMEWORK_LANDSCAPEVIEW_H
