#include <hgr/DefaultResourceManager.h>
#include <hgr/ParticleSystem.h>
#include <io/PathName.h>


namespace hgr
{


// Prototypes are keyed by the normalised path: two folders' files of the same
// base name are different systems. A caller that changed the prototype it was
// handed would change every later copy, so callers only ever get copies.
ParticleSystem* DefaultResourceManager::getParticleSystem( const lang::String& name,
	const lang::String& textureFolder, const lang::String& shaderFolder )
{
	const lang::String key = io::PathName( name ).toString();
	ParticleSystem* prototype = m_particleSystems[key];
	if ( !prototype )
	{
		lang::Ptr<ParticleSystem> built = new ParticleSystem( m_context, name, this, textureFolder, shaderFolder );
		m_particleSystems[key] = built;
		prototype = built;
	}
	return new ParticleSystem( *prototype );
}


} // hgr
