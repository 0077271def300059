#ifndef _FRAMEWORK_DATAFOLDERLOOKUP_H
#define _FRAMEWORK_DATAFOLDERLOOKUP_H


#include <lang/String.h>


namespace framework
{


/**
 * The folder that holds the application's data folder: the working folder
 * when the data folder is there, else the program's own folder when it is
 * there, else the working folder (so that errors name the place looked at first).
 */
lang::String	findDataFolder( const lang::String& dataPath, const lang::String& workingFolder,
					const lang::String& programFolder );


} // framework


#endif // _FRAMEWORK_DATAFOLDERLOOKUP_H
