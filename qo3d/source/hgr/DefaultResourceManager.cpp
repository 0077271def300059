#include <hgr/DefaultResourceManager.h>
#include <hgr/Globals.h>
#include <gr/Shader.h>
#include <io/PathName.h>
#include <lang/GlobalStorage.h>


namespace hgr
{


DefaultResourceManager::DefaultResourceManager( gr::Context* context ) :
	m_context( context )
{
}

DefaultResourceManager::~DefaultResourceManager()
{
	// textures first: the context must outlive everything it made
	m_textures.clear();
	m_cubeTextures.clear();
}

gr::Shader* DefaultResourceManager::getShader( const lang::String& name, int flags )
{
	return m_context->createShader( name, flags );
}

lang::String DefaultResourceManager::getTextureSystemFilename( const lang::String& name ) const
{
	if ( m_texturePostfix.length() == 0 || name.length() <= 4 )
		return name;
	lang::String file;
	file.assign( name.c_str(), name.length() - 4 );
	return file + m_texturePostfix;
}

// Entries are keyed by the normalised path, so images/./tree.png and
// images/tree.png share one texture while other/tree.png stays apart.
gr::Texture* DefaultResourceManager::getTexture( const lang::String& name )
{
	lang::String path = io::PathName( name ).toString();
	TextureResource& entry = m_textures[path];
	if ( entry.texture )
		return entry.texture;

	try
	{
		entry.texture = m_context->createTexture( getTextureSystemFilename(path) );
		return entry.texture;
	}
	catch ( ... )
	{
		gr::Texture* texture = loadFallback( path );
		if ( texture )
			return texture;
		throw;
	}
}

/**
 * The entry of the base name keeps the first file that fell back to it. It
 * serves a request only for that same file: another folder's file of the
 * same base name is a different picture. Returns null when the entry belongs
 * to another file; a failed second load throws.
 */
gr::Texture* DefaultResourceManager::loadFallback( const lang::String& path )
{
	lang::String basename = io::PathName( path ).basename();
	TextureResource& entry = m_textures[basename];
	if ( entry.fileName.length() == 0 )
		entry.fileName = path;
	if ( entry.fileName != path )
		return nullptr;
	if ( entry.texture )
		return entry.texture;

	entry.texture = m_context->createTexture( getTextureSystemFilename(entry.fileName) );
	return entry.texture;
}

gr::CubeTexture* DefaultResourceManager::getCubeTexture( const lang::String& name )
{
	lang::Ptr<gr::CubeTexture>& entry = m_cubeTextures[name];
	if ( !entry )
		entry = m_context->createCubeTexture( name );
	return entry;
}

ResourceManager* DefaultResourceManager::get( gr::Context* context )
{
	Globals* globals = Globals::instance();
	if ( !globals )
	{
		Globals::init();
		globals = Globals::instance();
	}
	if ( !globals->m_manager )
		globals->m_manager = new DefaultResourceManager( context );
	return globals->m_manager;
}

void DefaultResourceManager::set( ResourceManager* manager )
{
	if ( !Globals::instance() )
		Globals::init();
	Globals::instance()->m_manager = manager;
}


} // hgr
