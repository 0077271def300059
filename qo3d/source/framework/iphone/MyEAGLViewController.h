#ifndef _FRAMEWORK_MYEAGLVIEWCONTROLLER_H
#define _FRAMEWORK_MYEAGLVIEWCONTROLLER_H


#include <stdint.h>


namespace gr {
class Context;}


namespace framework
{


/**
 * Receiver of every touch of the view. Maps each touch into screen
 * coordinates by the display orientation, hands it to the application's
 * touch list, and turns the first finger into cursor moves and presses of
 * the touch key.
 */
class MyEAGLViewController
{
public:
	/** One finger as the window system reports it, in view points. */
	struct Touch
	{
		intptr_t	id;
		float		x;
		float		y;
	};

	MyEAGLViewController();

	/** The context whose orientation maps the points; not owned. */
	void	setQo3dContext( gr::Context* context )		{m_grContext = context;}

	/** Forgets the first finger, and nothing else. */
	void	resetTouches()								{m_singleTouch = 0; m_hasSingleTouch = false;}

	void	touchesBegan( const Touch* touches, int count );
	void	touchesMoved( const Touch* touches, int count );

	void	touchesEnded( const Touch* touches, int count );

	/** A cancelled touch is handled exactly as an ended one. */
	void	touchesCancelled( const Touch* touches, int count );

	MyEAGLViewController( const MyEAGLViewController& ) = delete;
	MyEAGLViewController& operator=( const MyEAGLViewController& ) = delete;

private:
	enum Phase { BEGAN, MOVED, ENDED };

	gr::Context*	m_grContext;
	intptr_t		m_singleTouch;
	bool			m_hasSingleTouch;

	void	deliver( Phase phase, const Touch* touches, int count );
	bool	isSingleTouch( intptr_t id ) const		{return m_hasSingleTouch && m_singleTouch == id;}
};


} // framework


#endif // _FRAMEWORK_MYEAGLVIEWCONTROLLER_H
