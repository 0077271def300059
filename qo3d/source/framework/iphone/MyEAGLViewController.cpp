/*
 * Routes each batch of touches through deliver. Each touch is mapped by the graphics context, when
 * one is set, and passed to the application's touch handlers. The first finger also drives the
 * cursor and the left-button key. Cancelled touches take the ENDED path. The tracked finger stays
 * tracked across calls until it ends or resetTouches clears it.
 */
#include <framework/iphone/MyEAGLViewController.h>
#include <framework/App.h>
#include <gr/Context.h>


namespace framework
{


MyEAGLViewController::MyEAGLViewController() :
	m_grContext( nullptr ),
	m_singleTouch( 0 ),
	m_hasSingleTouch( false )
{
}

void MyEAGLViewController::touchesBegan( const Touch* touches, int count )
{
	deliver( BEGAN, touches, count );
}

void MyEAGLViewController::touchesMoved( const Touch* touches, int count )
{
	deliver( MOVED, touches, count );
}

void MyEAGLViewController::touchesEnded( const Touch* touches, int count )
{
	deliver( ENDED, touches, count );
}

void MyEAGLViewController::touchesCancelled( const Touch* touches, int count )
{
	deliver( ENDED, touches, count );
}

void MyEAGLViewController::deliver( Phase phase, const Touch* touches, int count )
{
	App* app = App::get();
	// With no application the touches are dropped and the tracked finger is left as it was.
	if ( !app )
		return;

	for ( int i = 0 ; i < count ; ++i )
	{
		const Touch& touch = touches[i];
		int x = int( touch.x );
		int y = int( touch.y );
		if ( m_grContext )
			m_grContext->transformPointToScreen( x, y );

		TouchEvent event( touch.id, x, y );
		if ( phase == BEGAN )
			app->touchBegan( event );
		else if ( phase == MOVED )
			app->touchMoved( event );
		else
			app->touchEnded( event );

		bool pressesKey = false;
		// Only a finger that goes down while none is tracked becomes the single touch. A second
		// finger still reaches the touch handlers but never moves the cursor or the key.
		if ( phase == BEGAN && !m_hasSingleTouch )
		{
			m_singleTouch = touch.id;
			m_hasSingleTouch = true;
			pressesKey = true;
		}
		else if ( phase == MOVED && isSingleTouch(touch.id) )
		{
			pressesKey = true;
		}
		else if ( phase == ENDED && isSingleTouch(touch.id) )
		{
			// Clearing first lets the next finger down become the single touch, even while this
			// one's key-up is still being raised.
			resetTouches();
			app->mouseMove( x, y );
			if ( app->isKeyDown(App::KEY_LBUTTON) )
			{
				app->keyUp( App::KEY_LBUTTON );
				app->setKeyDown( App::KEY_LBUTTON, false );
			}
		}

		if ( pressesKey )
		{
			app->mouseMove( x, y );
			// The key goes down only on the change, so MOVED events repeat mouseMove without
			// repeating keyDown.
			if ( !app->isKeyDown(App::KEY_LBUTTON) )
			{
				app->keyDown( App::KEY_LBUTTON );
				app->setKeyDown( App::KEY_LBUTTON, true );
			}
		}
	}
}


} // framework
