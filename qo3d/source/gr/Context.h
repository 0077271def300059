#ifndef _GR_CONTEXT_H
#define _GR_CONTEXT_H


#include <gr/Primitive.h>
#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <gr/SurfaceFormat.h>
#include <gr/VertexFormat.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <math/float2.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>


namespace lang
{
class String;
}


namespace gr
{


class CubeTexture;
class Image;
class Palette;
class Shader;
class Texture;


/**
 * The rendering context: creates every graphics object, draws in two
 * dimensions, holds the matrices, viewport, clip and display orientation,
 * and frames each scene. Colours are 0xAARRGGBB words.
 */
class Context :
	public lang::Object
{
public:
	/** Display orientation relative to the device's native one; 1 and 3 swap width and height. */
	enum OrientationType : int
	{
		ORIENTATION_NATIVE = 0,
		ORIENTATION_90 = 1,
		ORIENTATION_180 = 2,
		ORIENTATION_270 = 3,
	};

	/** How a primitive's data is used; dynamic data stays in client memory and is sent with every draw. */
	enum UsageFlags : int
	{
		USAGE_STATIC = 0,
		USAGE_DYNAMIC = 4,
	};

	/** The kind of back end. */
	enum PlatformType : int
	{
		PLATFORM_UNKNOWN = 0,
		PLATFORM_OPENGL_ES = 1,
	};

	/** Counters of one frame; nothing subtracts from them, and the game resets them after presenting. */
	class Statistics
	{
	public:
		int		renderedFrames;
		int		renderedLines;
		int		renderedPoints;
		int		renderedTriangles;
		int		renderedPrimitives;
		int		renderedImages;
		int		renderedImageFlushes;
		int		allocatedTextureMemory;
		int		allocatedTextures;
		int		allocatedImageMemory;
		int		allocatedImages;

		Statistics()		{reset();}

		/** Sets all eleven counters to 0. */
		void	reset();
	};

	/**
	 * Frames a scene: beginScene when made, endScene when destroyed, also when
	 * an exception passes. Holds a reference to the context meanwhile.
	 */
	class RenderScene
	{
	public:
		explicit RenderScene( Context* context );
		~RenderScene();

		RenderScene( const RenderScene& ) = delete;
		RenderScene& operator=( const RenderScene& ) = delete;

	private:
		lang::Ptr<Context>	m_context;
	};

	/** Per-frame counters, read and reset by the game every frame. */
	Statistics	statistics;

	Context();

	virtual Shader*		createShader( const lang::String& name, int flags ) = 0;
	virtual Palette*	createPalette( int entries ) = 0;
	virtual Texture*	createTexture( const lang::String& filename ) = 0;
	virtual Texture*	createTexture( int width, int height, int mipLevels, const SurfaceFormat& format, Palette* palette, int usage ) = 0;
	virtual CubeTexture*	createCubeTexture( const lang::String& filename ) = 0;
	virtual Image*		createImage( const lang::String& filename ) = 0;
	virtual Image*		createImage( int width, int height, int mipLevels, const SurfaceFormat& format, Palette* palette ) = 0;
	virtual Primitive*	createPrimitive( Primitive::PrimType type, const VertexFormat& vf, int vertices, int indices, UsageFlags usage ) = 0;

	/** A primitive owned by the context and reused from frame to frame, with at least the room asked for. */
	virtual Primitive*	getDynamicPrimitive( Primitive::PrimType type, const VertexFormat& vf, int vertices, int indices ) = 0;

	virtual void	begin2D() = 0;
	virtual void	end2D() = 0;
	virtual void	drawLine2D( unsigned color, int x0, int y0, int x1, int y1, int width ) = 0;
	virtual void	drawLine2D( unsigned color, int* points, int count, int width ) = 0;
	virtual void	drawCircle2D( unsigned color, int x, int y, int radius, int width ) = 0;
	virtual void	fillTriangle2D( unsigned color, int x0, int y0, int x1, int y1, int x2, int y2 ) = 0;
	virtual void	fillRect2D( unsigned color, int x, int y, int width, int height ) = 0;
	virtual void	fillCircle2D( unsigned color, int x, int y, int radius ) = 0;
	virtual void	texturizeTriangle2D( Image* image, const math::float4& mapping, int x0, int y0, int x1, int y1, int x2, int y2 ) = 0;

	/** Fills a rectangle with an image's texture fixed to the screen; the mapping gives its repeat size and offset in pixels. */
	virtual void	texturizeRect2D( Image* image, const math::float4& mapping, int x, int y, int width, int height ) = 0;
	virtual void	texturizeCircle2D( Image* image, const math::float4& mapping, int x, int y, int radius ) = 0;

	/** The context's own state block, changed in place by callers. */
	virtual RenderState2D&	getRenderState2D() = 0;

	virtual const Rect&		viewport() const = 0;
	virtual SurfaceFormat	surfaceFormat() const = 0;

	/** Screen size as seen in the current orientation. */
	virtual int		width() const = 0;
	virtual int		height() const = 0;

	virtual int		nativeWidth() const = 0;
	virtual int		nativeHeight() const = 0;
	virtual float	time() const = 0;
	virtual const math::float3x4&	customModelTransform() const = 0;
	virtual bool	customModelTransformEnabled() const = 0;
	virtual const math::float4x4&	projectionTransform() const = 0;
	virtual const math::float2&		getFovScaleBias() const = 0;
	virtual PlatformType		platform() const = 0;
	virtual OrientationType		orientation() const = 0;
	virtual bool	ready() const = 0;
	virtual const lang::String&	shaderPath() const = 0;

	virtual void	setRenderState2D( const RenderState2D& state ) = 0;
	virtual void	setViewport( const Rect& viewport ) = 0;
	virtual void	setClipRect( const Rect& clip ) = 0;

	/** Draws what is pending, then renders into the texture; null returns to the screen. */
	virtual void	setRenderTarget( Texture* target ) = 0;
	virtual void	setWireframeEnabled( bool enabled ) = 0;
	virtual void	setOrientation( OrientationType orientation ) = 0;
	virtual void	setFovScaleBias( const math::float2& fovScaleBias ) = 0;
	virtual void	setCustomModelTransform( const math::float3x4& transform ) = 0;
	virtual void	setCustomModelTransformEnabled( bool enabled ) = 0;

	/** Horizontal field of view in radians, near and far distances, width over height. */
	virtual void	setPerspectiveProjection( float fov, float znear, float zfar, float aspect ) = 0;
	virtual void	setOrthographicProjection() = 0;
	virtual void	setProjection( const math::float4x4& projection ) = 0;
	virtual void	setTime( float time ) = 0;
	virtual void	setShaderPath( const lang::String& path ) = 0;
	virtual void	reset( int width, int height ) = 0;
	virtual void	setNativeSize( int width, int height ) = 0;
	virtual void	beginScene() = 0;
	virtual void	endScene() = 0;
	virtual void	reloadShaders() = 0;
	virtual void	present() = 0;
	virtual void	clear( unsigned color, bool colorBuffer, bool depthBuffer, bool stencilBuffer ) = 0;
	virtual void	capture( const lang::String& filename ) = 0;
	virtual void	flipWindingOrder() = 0;

	/** Releases graphics resources while the application is in the background; nothing in the base. */
	virtual void	hibernateContext();

	/** Restores them; nothing in the base. */
	virtual void	resumeContext();

	/** Maps a device point in place to screen coordinates of the current orientation. */
	void	transformPointToScreen( int& x, int& y ) const;

	/** Whether textures keep shadow copies of their pixels; never enabled in this system. */
	bool	isTextureShadowingEnabled() const		{return m_textureShadowing;}

	Context( const Context& ) = delete;
	Context& operator=( const Context& ) = delete;

private:
	bool	m_textureShadowing;
};


} // gr


#endif // _GR_CONTEXT_H
