#ifndef _PF_VIDEOPLAYEROBSERVER_H
#define _PF_VIDEOPLAYEROBSERVER_H


namespace pf
{


/** Told when a full-screen video is over. */
class VideoPlayerObserver
{
public:
	/** Called once per playback: at its end, on a decode error, or when the player skips it. */
	virtual void	videoPlayEnded() = 0;

protected:
	~VideoPlayerObserver() {}
};


} // pf


#endif // _PF_VIDEOPLAYEROBSERVER_H
