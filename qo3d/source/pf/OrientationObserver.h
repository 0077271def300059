#ifndef _PF_ORIENTATIONOBSERVER_H
#define _PF_ORIENTATIONOBSERVER_H


namespace pf
{


/** Told when the game turns the display; the code is a rendering-context orientation 0..3. */
class OrientationObserver
{
public:
	virtual void	onOrientationChanged( int orientation ) = 0;

protected:
	~OrientationObserver() {}
};


} // pf


#endif // _PF_ORIENTATIONOBSERVER_H
