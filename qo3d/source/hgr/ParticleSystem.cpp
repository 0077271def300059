/*
 * Builds a particle system from a description file and makes restarted copies of it. Loading works
 * out the texture and shader folders, reads and checks the Description, gets the texture and
 * shader through a resource manager and binds the texture to the shader. It then sizes the record
 * arrays and frame table (refreshCachedValues) before emptying the system (restart). Copies share
 * the description, texture and shader and go through the same two steps, so every new system,
 * loaded or copied, starts with no emissions.
 */
#include <hgr/ParticleSystem.h>
#include <hgr/DefaultResourceManager.h>
#include <io/std/FileInputStream.h>
#include <io/PathName.h>
#include <float.h>
#include <math.h>


namespace hgr
{


// Only the first 249 characters of a texture or shader folder count.
static const int MAX_FOLDER_LENGTH = 249;


/** The given folder, or the description file's own folder when none is given. */
static lang::String lookupFolder( const lang::String& given, const lang::String& name )
{
	// An empty given folder means the description file's own folder, so textures and shaders are
	// looked up beside the file.
	lang::String folder = given.length() > 0 ? given : lang::String( io::PathName(name).parent().toString() );
	if ( folder.length() > MAX_FOLDER_LENGTH )
		folder.assign( lang::String(folder), 0, MAX_FOLDER_LENGTH );
	return folder;
}


ParticleSystem::ParticleSystem( gr::Context* context, const lang::String& name, ResourceManager* resourceManager,
	const lang::String& textureFolder, const lang::String& shaderFolder ) :
	m_desc( new Description ),
	m_state0( 0 ),
	m_renderTimer( 0 ),
	m_state1( 0 ),
	m_stopTime( 0 ),
	m_lifeTime( 0 ),
	m_reserved{0, 0, 0, 0}
{
	setClassId( NODE_PARTICLESYSTEM );
	load( context, name, resourceManager, textureFolder, shaderFolder );
}

ParticleSystem::ParticleSystem( const ParticleSystem& other ) :
	Visual( other ),
	m_desc( other.m_desc ),
	m_emissions( other.m_emissions ),
	m_state0( other.m_state0 ),
	m_renderTimer( other.m_renderTimer ),
	m_state1( other.m_state1 ),
	m_stopTime( other.m_stopTime ),
	m_lifeTime( other.m_lifeTime ),
	m_reserved{other.m_reserved[0], other.m_reserved[1], other.m_reserved[2], other.m_reserved[3]},
	m_userBasis( other.m_userBasis )
{
	// Both resizing and restart throw away the emissions copied from the source, so a copy always
	// starts empty.
	refreshCachedValues();
	restart();
	// restart rebuilt the basis from the description's normal; the source's own basis is put back
	// after it.
	m_userBasis = other.m_userBasis;
}

ParticleSystem::~ParticleSystem()
{
}

Node* ParticleSystem::clone() const
{
	return new ParticleSystem( *this );
}

void ParticleSystem::load( gr::Context* context, const lang::String& name, ResourceManager* resourceManager,
	const lang::String& textureFolder, const lang::String& shaderFolder )
{
	setName( name );
	// Both folders come from the name as given, before the file is opened.
	const lang::String textures = lookupFolder( textureFolder, name );
	const lang::String shaders = lookupFolder( shaderFolder, name );

	io::FileInputStream in( name );
	// Reading and then checking throw on a bad file before any texture or shader is requested.
	m_desc->read( &in );
	m_desc->check( name );

	// A null manager means the installed one, which is created over this context if none is
	// installed yet.
	if ( !resourceManager )
		resourceManager = DefaultResourceManager::get( context );
	// The file's texture and shader names are joined to the folders found above, and the texture
	// is bound to the shader as BASEMAP.
	m_desc->texture = resourceManager->getTexture( io::PathName(textures, m_desc->textureName).toString() );
	m_desc->shader = resourceManager->getShader( io::PathName(shaders, m_desc->shaderName).toString(), 0 );
	m_desc->shader->setTexture( "BASEMAP", m_desc->texture );

	// Sizing waits until the description is read, because the capacities and the frame count come
	// from it.
	refreshCachedValues();
	restart();
}

void ParticleSystem::refreshCachedValues()
{
	// room for every record once, so that neither drawing nor an update step
	// that stays within the capacities allocates; shrinking keeps capacity
	m_emissions.resize( m_desc->systemMaxEmissions );
	for ( Emission& emission : m_emissions )
		emission.particles.resize( m_desc->emissionMaxParticles );
	m_emissions.resize( 0 );

	// frames run along a row by increasing u, rows follow by increasing v
	const int frames = m_desc->textureFrames;
	// The frames form a square grid whose side is sqrt(frames) rounded: 4 frames give side 2 and
	// size 0.5, and frame 3 starts at (0.5, 0.5); 0 or 1 frame give one full-size cell.
	const int side = frames < 2 ? 1 : int( sqrt((double)frames) + 0.5 );
	const float size = 1.0f / float(side);
	m_desc->textureFrameSize = size;
	m_desc->textureFrameCorners.resize( frames > 0 ? 2 * frames : 0 );
	for ( int k = 0 ; k < frames ; ++k )
	{
		m_desc->textureFrameCorners[2*k] = float(k % side) * size;
		m_desc->textureFrameCorners[2*k+1] = float(k / side) * size;
	}
}

void ParticleSystem::restart()
{
	m_state0 = 0;
	m_renderTimer = -FLT_MAX;
	m_state1 = 0;
	// Each restart draws new times, so copies of one prototype can differ in timing.
	m_stopTime = m_desc->systemStopTime.getRandomFloat();
	m_lifeTime = m_desc->systemLifeTime.getRandomFloat();
	m_userBasis.generateOrthonormalBasisFromZ( m_desc->particleUserNormal );
	m_emissions.resize( 0 );
}

void ParticleSystem::getShaders( lang::Array<gr::Shader*>& shaders )
{
	// Always exactly one shader, the one shared by every copy of the system.
	shaders.add( m_desc->shader );
}

void ParticleSystem::computeBound()
{
}


} // hgr
