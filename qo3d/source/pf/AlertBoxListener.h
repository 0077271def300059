#ifndef _PF_ALERTBOXLISTENER_H
#define _PF_ALERTBOXLISTENER_H


namespace pf
{


class AlertBox;


/** Told which button closed an alert box. */
class AlertBoxListener
{
public:
	virtual ~AlertBoxListener() {}

	/** result: the same code that AlertBox::show returns. */
	virtual void	alertBoxClosed( AlertBox* alertBox, int result ) = 0;
};


} // pf


#endif // _PF_ALERTBOXLISTENER_H
