/*
 * Stands in for the rendering context in tests. Factory calls are counted, textures load only for
 * names in files, and the objects returned are stubs. Size, orientation, time, projection,
 * viewport and readiness are kept as set, with width and height swapped for two orientations.
 * FakeTexture and the context append to a log when destroyed. That log may be shared with the
 * test, so it can check the order in which objects were destroyed.
 */
#ifndef _TESTS_SUPPORT_FAKECONTEXT_H
#define _TESTS_SUPPORT_FAKECONTEXT_H


#include <gr/Context.h>
#include <gr/CubeTexture.h>
#include <gr/GraphicsException.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <io/IOException.h>
#include <lang/Format.h>
#include <lang/String.h>
#include <lang/throwError.h>
#include <map>
#include <set>
#include <string>
#include <vector>


/**
 * A rendering context without GL for tests of the code above it: it counts
 * what it is asked to create, loads "textures" only for the file names it
 * is told exist, keeps time, size, orientation and readiness as set, and
 * notes in a shared log when it and the objects it made are destroyed.
 */
class FakeContext :
	public gr::Context
{
public:
	// A 1 x 1 texture without pixels that only keeps its name. Its destructor writes through a raw
	// pointer to the context's log, so the context must outlive it.
	class FakeTexture :
		public gr::Texture
	{
	public:
		FakeTexture( FakeContext* owner, const lang::String& name ) : m_owner(owner), m_name(name) {}
		~FakeTexture() override	{m_owner->log().push_back( std::string("texture ") + m_name.c_str() );}

		void	blt( int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const void*, const gr::SurfaceFormat& ) override {}
		void	clear() override										{}
		gr::Rect	rect() const override								{return gr::Rect( 1, 1 );}
		// Reports no pixel data: a null pointer and a pitch of 0.
		void	getData( void** data, int* pitch ) const override		{*data = nullptr; *pitch = 0;}
		const lang::String&	getName() const override					{return m_name;}
		void	setName( const lang::String& name ) override			{m_name = name;}
		int		width() const override									{return 1;}
		int		height() const override									{return 1;}
		gr::SurfaceFormat	format() const override						{return gr::SurfaceFormat();}

	private:
		FakeContext*	m_owner;
		lang::String	m_name;
	};

	// A shader whose other setters do nothing and whose getters return fixed values: an identity
	// matrix, a zero vector, 0 and no texture. Only its name is stored.
	class FakeShader :
		public gr::Shader
	{
	public:
		// The clone starts unnamed, since the name is not copied.
		Shader*		clone() const override								{return new FakeShader;}
		void		setTechnique( const char* ) override				{}
		bool		hasTechnique( const char* ) override				{return false;}
		void		setTexture( ParamType, gr::BaseTexture* ) override	{}
		void		setTexture( const char*, gr::BaseTexture* ) override	{}
		void		setMatrix( ParamType, const math::float4x4& ) override	{}
		void		setMatrix( const char*, const math::float4x4& ) override	{}
		void		setMatrixArray( ParamType, math::float4x4**, int ) override	{}
		void		setVector( ParamType, const math::float4& ) override	{}
		void		setVector( const char*, const math::float4& ) override	{}
		void		setFloat( ParamType, float ) override				{}
		void		setFloat( const char*, float ) override				{}
		gr::BaseTexture*	getTexture( const char* ) override			{return nullptr;}
		math::float4x4	getMatrix( const char* ) override				{return math::float4x4( 1.0f );}
		math::float4	getVector( const char* ) override				{return math::float4( 0, 0, 0, 0 );}
		float		getFloat( const char* ) override					{return 0;}
		// Reports a single pass.
		int			begin() override									{return 1;}
		void		beginPass( int ) override							{}
		void		endPass() override									{}
		void		end() override										{}
		void		setName( const lang::String& name ) override		{m_name = name;}
		void		setSort( SortType ) override						{}
		int			priority() const override							{return 0;}
		SortType	sort() const override								{return SORT_NONE;}
		bool		enabled() const override							{return true;}
		const lang::String&	name() const override						{return m_name;}

	private:
		lang::String	m_name;
	};

	/** File names that "exist"; createTexture of any other name throws as a missing file does. */
	std::set<std::string>				files;
	/** createTexture calls by file name. */
	std::map<std::string, int>			textureLoads;
	int									shaderCreations = 0;
	int									cubeTextureCreations = 0;
	// Returned as is by ready(), so a test can make the context report that it is not ready.
	bool								isReady = true;
	int									presents = 0;

	// Defaults to 768 x 1024 with orientation 0, which does not swap. The orientation arrives as
	// an int and is cast unchecked. Without a shared log, entries go to the context's own log and
	// are lost with it.
	FakeContext( int width = 768, int height = 1024, int orientation = 0, std::vector<std::string>* log = nullptr ) :
		m_width( width ), m_height( height ), m_orientation( OrientationType(orientation) ), m_log( log )
	{
	}

	// With a shared log, this entry shows whether the textures were destroyed before or after the
	// context.
	~FakeContext() override		{log().push_back( "context" );}

	// Textures log through this too, so they follow the same choice of log.
	std::vector<std::string>&	log()	{return m_log ? *m_log : m_ownLog;}

	// Counts the call and returns a new FakeShader with the given name; the int argument is
	// ignored.
	gr::Shader* createShader( const lang::String& name, int ) override
	{
		++shaderCreations;
		FakeShader* shader = new FakeShader;
		shader->setName( name );
		return shader;
	}

	// Counts every call by file name before checking, so failed loads count too. A name missing
	// from files throws an IOException "Failed to open <name>"; otherwise a new FakeTexture logs
	// its name when destroyed.
	gr::Texture* createTexture( const lang::String& filename ) override
	{
		++textureLoads[filename.c_str()];
		if ( !files.count(filename.c_str()) )
			lang::throwError( io::IOException( lang::Format("Failed to open {0}", filename) ) );
		return new FakeTexture( this, filename );
	}

	// Counts the attempt, then always throws a GraphicsException, so no cube texture is ever made.
	gr::CubeTexture* createCubeTexture( const lang::String& ) override
	{
		++cubeTextureCreations;
		lang::throwError( gr::GraphicsException( lang::Format("Cube textures not supported") ) );
	}

	// These factories return null pointers, and the 2D drawing calls below do nothing.
	gr::Palette*	createPalette( int ) override												{return nullptr;}
	gr::Texture*	createTexture( int, int, int, const gr::SurfaceFormat&, gr::Palette*, int ) override	{return nullptr;}
	gr::Image*		createImage( const lang::String& ) override									{return nullptr;}
	gr::Image*		createImage( int, int, int, const gr::SurfaceFormat&, gr::Palette* ) override	{return nullptr;}
	gr::Primitive*	createPrimitive( gr::Primitive::PrimType, const gr::VertexFormat&, int, int, UsageFlags ) override	{return nullptr;}
	gr::Primitive*	getDynamicPrimitive( gr::Primitive::PrimType, const gr::VertexFormat&, int, int ) override	{return nullptr;}
	void	begin2D() override																	{}
	void	end2D() override																	{}
	void	drawLine2D( unsigned, int, int, int, int, int ) override							{}
	void	drawLine2D( unsigned, int*, int, int ) override										{}
	void	drawCircle2D( unsigned, int, int, int, int ) override								{}
	void	fillTriangle2D( unsigned, int, int, int, int, int, int ) override					{}
	void	fillRect2D( unsigned, int, int, int, int ) override									{}
	void	fillCircle2D( unsigned, int, int, int ) override									{}
	void	texturizeTriangle2D( gr::Image*, const math::float4&, int, int, int, int, int, int ) override	{}
	void	texturizeRect2D( gr::Image*, const math::float4&, int, int, int, int ) override		{}
	void	texturizeCircle2D( gr::Image*, const math::float4&, int, int, int ) override		{}
	// The 2D render state, viewport and projection return what the matching setters stored.
	gr::RenderState2D&	getRenderState2D() override												{return m_state;}
	const gr::Rect&		viewport() const override												{return m_viewport;}
	gr::SurfaceFormat	surfaceFormat() const override											{return gr::SurfaceFormat();}
	// Orientations 1 and 3 swap the sizes, so the default 768 x 1024 context set to orientation 1
	// reports width 1024 and height 768.
	int		width() const override				{return swapped() ? m_height : m_width;}
	int		height() const override				{return swapped() ? m_width : m_height;}
	// Native size stays 0 x 0 until setNativeSize is called.
	int		nativeWidth() const override		{return m_nativeWidth;}
	int		nativeHeight() const override		{return m_nativeHeight;}
	float	time() const override				{return m_time;}
	const math::float3x4&	customModelTransform() const override	{return m_model;}
	bool	customModelTransformEnabled() const override			{return false;}
	const math::float4x4&	projectionTransform() const override	{return m_projection;}
	const math::float2&		getFovScaleBias() const override		{return m_fov;}
	PlatformType		platform() const override					{return PLATFORM_UNKNOWN;}
	OrientationType		orientation() const override				{return m_orientation;}
	bool	ready() const override										{return isReady;}
	const lang::String&	shaderPath() const override					{return m_shaderPath;}
	void	setRenderState2D( const gr::RenderState2D& state ) override	{m_state = state;}
	void	setViewport( const gr::Rect& viewport ) override		{m_viewport = viewport;}
	void	setClipRect( const gr::Rect& ) override					{}
	void	setRenderTarget( gr::Texture* ) override				{}
	void	setWireframeEnabled( bool ) override					{}
	void	setOrientation( OrientationType orientation ) override	{m_orientation = orientation;}
	void	setFovScaleBias( const math::float2& fov ) override		{m_fov = fov;}
	void	setCustomModelTransform( const math::float3x4& ) override	{}
	void	setCustomModelTransformEnabled( bool ) override			{}
	void	setPerspectiveProjection( float, float, float, float ) override	{}
	void	setOrthographicProjection() override					{}
	void	setProjection( const math::float4x4& projection ) override	{m_projection = projection;}
	void	setTime( float time ) override							{m_time = time;}
	void	setShaderPath( const lang::String& path ) override		{m_shaderPath = path;}
	// Stores the size unrotated; width() and height() apply the orientation swap on top of it.
	void	reset( int width, int height ) override					{m_width = width; m_height = height;}
	void	setNativeSize( int width, int height ) override			{m_nativeWidth = width; m_nativeHeight = height;}
	void	beginScene() override									{}
	void	endScene() override										{}
	void	reloadShaders() override								{}
	void	present() override										{++presents;}
	void	clear( unsigned, bool, bool, bool ) override			{}
	void	capture( const lang::String& ) override					{}
	void	flipWindingOrder() override								{}

private:
	int					m_width;
	int					m_height;
	int					m_nativeWidth = 0;
	int					m_nativeHeight = 0;
	OrientationType		m_orientation;
	float				m_time = 0;
	gr::RenderState2D	m_state;
	gr::Rect			m_viewport;
	math::float3x4		m_model;
	math::float4x4		m_projection = math::float4x4( 1.0f );
	math::float2		m_fov = math::float2( 1.0f, 0.0f );
	lang::String		m_shaderPath;
	std::vector<std::string>*	m_log;
	// Backs log() when no shared log was given.
	std::vector<std::string>	m_ownLog;

	bool	swapped() const		{return m_orientation == 1 || m_orientation == 3;}
};


#endif // _TESTS_SUPPORT_FAKECONTEXT_H
