/*
 * Maps an alert type to its button titles, asks a prompt function (the replaceable one, else the
 * window system's) which button was pressed, and turns that index into an AlertBox result code.
 */
#include <pf/AlertBoxImpl.h>
#include <pf/AlertBox.h>


namespace pf
{


AlertBoxImpl::ButtonPrompt AlertBoxImpl::sm_prompt = nullptr;

namespace
{
	struct ButtonSet
	{
		// Unused titles stay null; count says how many are shown.
		const char*	titles[3];
		int			count;
	};

	const ButtonSet BUTTON_SETS[] =
	{
		{ {"Ok"}, 1 },
		{ {"Ok", "Cancel"}, 2 },
		{ {"Abort", "Retry", "Ignore"}, 3 },
		{ {"Yes", "No"}, 2 },
		{ {"Retry", "Cancel"}, 2 },
	};

	const int TYPE_COUNT = sizeof(BUTTON_SETS) / sizeof(BUTTON_SETS[0]);

	// result codes by type: first button, second button, anything else
	const int RESULTS[TYPE_COUNT][3] =
	{
		{ AlertBox::RESULT_OK, AlertBox::RESULT_OK, AlertBox::RESULT_OK },
		{ AlertBox::RESULT_OK, AlertBox::RESULT_CANCEL, AlertBox::RESULT_CANCEL },
		{ AlertBox::RESULT_ABORT, AlertBox::RESULT_RETRY, AlertBox::RESULT_IGNORE },
		{ AlertBox::RESULT_YES, AlertBox::RESULT_NO, AlertBox::RESULT_NO },
		{ AlertBox::RESULT_RETRY, AlertBox::RESULT_CANCEL, AlertBox::RESULT_CANCEL },
	};

	// An alert without buttons could never be closed: unknown types get the one "Ok".
	int knownType( int type )
	{
		return type >= 0 && type < TYPE_COUNT ? type : AlertBox::TYPE_OK;
	}
}


void AlertBoxImpl::setButtonPrompt( ButtonPrompt prompt )
{
	sm_prompt = prompt;
}

int AlertBoxImpl::resultCode( int type, int index )
{
	const int* results = RESULTS[knownType(type)];
	// Indexes past the second button take the third column: TYPE_OK_CANCEL closed without a button
	// (say index 7) gives RESULT_CANCEL.
	return index == 0 || index == 1 ? results[index] : results[2];
}

int AlertBoxImpl::show( const lang::String& title, const lang::String& message, int type )
{
	type = knownType( type );
	const ButtonSet& set = BUTTON_SETS[type];
	ButtonPrompt prompt = sm_prompt ? sm_prompt : systemPrompt;
	int index = prompt( title, message, set.titles, set.count );
	// Checked before resultCode, which would otherwise map -1 to the third column.
	if ( index == -1 )
		return AlertBox::RESULT_NOT_SHOWN;
	return resultCode( type, index );
}


} // pf
