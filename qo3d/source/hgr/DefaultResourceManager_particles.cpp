#include <hgr/DefaultResourceManager.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace hgr
{


// Property-file particle systems are not part of this library yet; asking for
// one fails plainly instead of handing out nothing.
ParticleSystem* DefaultResourceManager::getParticleSystem( const lang::String& name,
	const lang::String&, const lang::String& )
{
	lang::throwError( lang::Exception( lang::Format("Particle system {0} not available", name) ) );
}


} // hgr
