#ifndef _PF_WEBVIEWORIENTATIONDISPATCHER_H
#define _PF_WEBVIEWORIENTATIONDISPATCHER_H


#include <pf/OrientationObserver.h>
#include <lang/Array.h>


namespace pf
{


/** Passes the game's orientation changes on to every live web view, in the order they were made. */
class WebViewOrientationDispatcher :
	public OrientationObserver
{
public:
	void	add( OrientationObserver* observer );

	/** Removes the observer, keeping the order of the others. */
	void	remove( OrientationObserver* observer );

	void	onOrientationChanged( int orientation ) override;

	int		size() const				{return m_observers.size();}

private:
	lang::Array<OrientationObserver*>	m_observers;
};


/** The one dispatcher; the game's orientation observer points to it from program start. */
extern WebViewOrientationDispatcher	gWebViewOrientationDispatcher;


} // pf


#endif // _PF_WEBVIEWORIENTATIONDISPATCHER_H
