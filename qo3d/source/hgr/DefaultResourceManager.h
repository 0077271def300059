#ifndef _HGR_DEFAULTRESOURCEMANAGER_H
#define _HGR_DEFAULTRESOURCEMANAGER_H


#include <hgr/ResourceManager.h>
#include <hgr/ParticleSystem.h>
#include <gr/Context.h>
#include <gr/CubeTexture.h>
#include <gr/Texture.h>
#include <lang/Hash.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>


namespace hgr
{


/**
 * The engine's resource manager: textures and cube textures are cached by
 * their normalised path and loaded once; shaders are made anew every time.
 * One is installed per process (see get and set).
 */
class DefaultResourceManager :
	public ResourceManager
{
public:
	/** A cached texture and, for an entry of a base name, the file it loads from. */
	class TextureResource
	{
	public:
		lang::Ptr<gr::Texture>	texture;
		lang::String			fileName;
	};

	explicit DefaultResourceManager( gr::Context* context );

	/** Releases every cached resource before the context. */
	~DefaultResourceManager();

	gr::Shader*			getShader( const lang::String& name, int flags ) override;

	/**
	 * The cached texture of the file, loaded on the first request. A failed
	 * load falls back to the entry of the file's base name when that entry
	 * belongs to the same file; otherwise the load's error reaches the caller.
	 */
	gr::Texture*		getTexture( const lang::String& name ) override;

	/** The cached cube texture of the file; the context's error reaches the caller. */
	gr::CubeTexture*	getCubeTexture( const lang::String& name ) override;

	/**
	 * A new copy of the particle system that the description file gives.
	 * The first request for a file builds the prototype, which the cache
	 * keeps under the file's normalised path; callers only ever get copies.
	 */
	ParticleSystem*		getParticleSystem( const lang::String& name,
							const lang::String& textureFolder, const lang::String& shaderFolder ) override;

	/** The file a texture name loads from: the last four bytes replaced by the postfix, when there is one. */
	lang::String		getTextureSystemFilename( const lang::String& name ) const;

	/** Sets the text that replaces the last four bytes of texture file names. */
	void				setTextureNamePostfix( const lang::String& postfix )	{m_texturePostfix = postfix;}

	/** The installed manager; one over the context is made and installed when there is none. */
	static ResourceManager*	get( gr::Context* context );

	/** Installs the manager (null for none); the previous one is released after the new one is held. */
	static void				set( ResourceManager* manager );

	DefaultResourceManager( const DefaultResourceManager& ) = delete;
	DefaultResourceManager& operator=( const DefaultResourceManager& ) = delete;

private:
	typedef lang::Hashtable<lang::String, TextureResource, lang::Hash<lang::String> >			TextureCache;
	typedef lang::Hashtable<lang::String, lang::Ptr<gr::CubeTexture>, lang::Hash<lang::String> >	CubeTextureCache;
	typedef lang::Hashtable<lang::String, lang::Ptr<ParticleSystem>, lang::Hash<lang::String> >	ParticleSystemCache;

	lang::String			m_texturePostfix;
	lang::Ptr<gr::Context>	m_context;
	TextureCache			m_textures;
	CubeTextureCache		m_cubeTextures;
	// declared last so that the prototypes go first, and with them the
	// textures and shaders their descriptions hold
	ParticleSystemCache		m_particleSystems;

	gr::Texture*	loadFallback( const lang::String& path );
};


} // hgr


#endif // _HGR_DEFAULTRESOURCEMANAGER_H
