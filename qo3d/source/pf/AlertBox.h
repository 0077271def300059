#ifndef _PF_ALERTBOX_H
#define _PF_ALERTBOX_H


#include <pf/AlertBoxImpl.h>
#include <lang/Ptr.h>


namespace pf
{


class AlertBoxListener;


/**
 * A modal alert with a title, a message and one of five button sets. show
 * waits on the calling thread until a button is pressed.
 */
class AlertBox :
	public lang::Object
{
public:
	/** Button sets. */
	enum AlertType
	{
		TYPE_OK					= 0,
		TYPE_OK_CANCEL			= 1,
		TYPE_ABORT_RETRY_IGNORE	= 2,
		TYPE_YES_NO				= 3,
		TYPE_RETRY_CANCEL		= 4,
	};

	/** Result codes of show. */
	enum ResultCode
	{
		RESULT_NOT_SHOWN	= -1,
		RESULT_OK			= 1,
		RESULT_CANCEL		= 2,
		RESULT_ABORT		= 3,
		RESULT_RETRY		= 4,
		RESULT_IGNORE		= 5,
		RESULT_YES			= 6,
		RESULT_NO			= 7,
	};

	AlertBox();

	/**
	 * Shows the alert and waits for a button. A type outside 0..4 shows the
	 * single "Ok" button. The listener, when given, is told the same code that
	 * is returned.
	 *
	 * @return The pressed button's result code, or -1 when no alert could be
	 *         shown (no display); the listener is then not called.
	 */
	int		show( const lang::String& title, const lang::String& message, int type, AlertBoxListener* listener );

private:
	lang::Ptr<AlertBoxImpl>	m_impl;
};


} // pf


#endif // _PF_ALERTBOX_H
