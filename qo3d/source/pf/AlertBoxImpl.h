#ifndef _PF_ALERTBOXIMPL_H
#define _PF_ALERTBOXIMPL_H


#include <lang/Object.h>
#include <lang/String.h>


namespace pf
{


/** The platform side of pf::AlertBox. */
class AlertBoxImpl :
	public lang::Object
{
public:
	/**
	 * Shows a modal alert with the buttons in the given order and waits.
	 * Returns the index of the pressed button, any other index when the
	 * alert was closed without one, or -1 when no alert could be shown.
	 */
	typedef int (*ButtonPrompt)( const lang::String& title, const lang::String& message,
		const char* const* buttons, int buttonCount );

	/** The window system's prompt. */
	static int		systemPrompt( const lang::String& title, const lang::String& message,
						const char* const* buttons, int buttonCount );

	/** Replaces the prompt (tests script the pressed buttons); null restores the system's. */
	static void		setButtonPrompt( ButtonPrompt prompt );

	/** Shows the button set of the type; the result code of the pressed button, or -1 when nothing was shown. */
	int				show( const lang::String& title, const lang::String& message, int type );

	/** The result code of the button at index of the type's set. */
	static int		resultCode( int type, int index );

private:
	static ButtonPrompt	sm_prompt;
};


} // pf


#endif // _PF_ALERTBOXIMPL_H
