#ifndef _HGR_RESOURCEMANAGER_H
#define _HGR_RESOURCEMANAGER_H


#include <lang/Object.h>
#include <lang/String.h>


namespace gr {
class CubeTexture;
class Shader;
class Texture;}


namespace hgr
{


class ParticleSystem;


/** Hands out the rendering resources that engine objects ask for by name. */
class ResourceManager :
	public lang::Object
{
public:
	/** A new shader from the template the name designates; the caller takes the first reference. */
	virtual gr::Shader*			getShader( const lang::String& name, int flags ) = 0;

	/** The texture of an image file; the manager keeps its own reference. */
	virtual gr::Texture*		getTexture( const lang::String& name ) = 0;

	/** The cube texture of a file; the manager keeps its own reference. */
	virtual gr::CubeTexture*	getCubeTexture( const lang::String& name ) = 0;

	/** A particle system described by a property file, with its texture and shader looked up in the folders. */
	virtual ParticleSystem*		getParticleSystem( const lang::String& name,
									const lang::String& textureFolder, const lang::String& shaderFolder ) = 0;
};


} // hgr


#endif // _HGR_RESOURCEMANAGER_H
