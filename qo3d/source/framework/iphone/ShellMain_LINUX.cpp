#include <framework/iphone/ShellMain.h>
#include <framework/iphone/AppController.h>
#include <framework/iphone/SdlShell.h>
#include <framework/GameHooks.h>
#include <lang/Exception.h>
#include <pf/AlertBox.h>
#include <stdio.h>


namespace framework
{


static const int USAGE_STATUS = 2;


int runShell( int argc, char** argv )
{
	ShellOptions options;
	try
	{
		options = ShellOptions::parse( argc, argv );
	}
	catch ( const lang::Exception& e )
	{
		fprintf( stderr, "%s\n%s", e.getMessage().format().c_str(),
			ShellOptions::usage(argc > 0 ? argv[0] : "game").c_str() );
		return USAGE_STATUS;
	}
	if ( options.help )
	{
		printf( "%s", ShellOptions::usage(argv[0]).c_str() );
		return 0;
	}

	// Failures while launching have no frame loop to catch them: report and leave
	// through the teardown of whatever was made.
	try
	{
		SdlShell shell( options );
		AppController controller( &shell, configure, init );
		return shell.run( controller );
	}
	catch ( const lang::Throwable& e )
	{
		lang::String reason = e.getMessage().format();
		fprintf( stderr, "Failed to start: %s\n", reason.c_str() );
		// started from a desktop menu, a player reads no error output: the reason is shown too
		if ( !options.headless && SdlShell::hasDisplay() )
		{
			lang::Ptr<pf::AlertBox> alert = new pf::AlertBox;
			alert->show( options.program, lang::String("Failed to start: ") + reason, pf::AlertBox::TYPE_OK, nullptr );
		}
		return AppController::FAILURE_STATUS;
	}
}


} // framework
