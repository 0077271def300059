/*
 * Shows an alert through its implementation and reports the result to an optional listener.
 */
#include <pf/AlertBox.h>
#include <pf/AlertBoxListener.h>


namespace pf
{


AlertBox::AlertBox() :
	m_impl( new AlertBoxImpl )
{
}

int AlertBox::show( const lang::String& title, const lang::String& message, int type, AlertBoxListener* listener )
{
	int result = m_impl->show( title, message, type );
	// No listener call when nothing was shown.
	if ( listener && result != RESULT_NOT_SHOWN )
		listener->alertBoxClosed( this, result );
	return result;
}


} // pf
