#ifndef _TESTS_SUPPORT_COSTLYTEXTS_H
#define _TESTS_SUPPORT_COSTLYTEXTS_H


#include "Qo3dTool.h"
#include "TempFolder.h"
#include <stdexcept>
#include <string>


/** A text written by tools/make_costly_texts.py (costly and honest saves and levels) into the folder's "texts". */
inline std::string costlyText( const TempFolder& folder, const std::string& name )
{
	const std::string file = "texts/" + name + ".lua";
	if ( folder.read(file) == "(missing)" && runTool("make_costly_texts.py", quoted(folder.file("texts"))) != 0 )
		throw std::runtime_error( "make_costly_texts.py failed" );
	return folder.read( file );
}


#endif // _TESTS_SUPPORT_COSTLYTEXTS_H
