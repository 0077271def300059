#ifndef _GR_EGL_CONTEXT_H
#define _GR_EGL_CONTEXT_H


#include "EGL_RenderBatcher.h"
#include <gr/Context.h>
#include <gr/DIPrimitive.h>
#include <gr/SortBuffer.h>
#include <gr/Rect.h>
#include <gr/RenderState2D.h>
#include <gr/Texture.h>
#include <lang/Array.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float2.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>


namespace gr
{


class EGL_Primitive;
class EGL_Shader;
class EGL_Texture;


/**
 * The rendering context on OpenGL ES 1.1. It does not make the GL context or
 * the screen's frame buffer (the application shell owns those and names the
 * frame buffer in EAGLBackbufferFrameBuffer); it holds everything else drawing
 * needs and sets GL state only through the state cache EGL_State.
 * Made only by EGL_createContext.
 */
class EGL_Context :
	public Context
{
public:
	/**
	 * A context for a frame buffer of width x height pixels in the device's
	 * native orientation, shown in the given orientation; present is called at
	 * the end of every present() to show the finished frame and must not be null.
	 * frameBufferOrientation is the turn of the frame buffer itself against the
	 * device: none for the device's own screen, a quarter turn for a landscape
	 * window; drawing is turned by the display orientation relative to it.
	 * Throws GraphicsException when the GL lacks the frame-buffer-object functions.
	 */
	EGL_Context( int width, int height, OrientationType orientation, void (*present)(),
		OrientationType frameBufferOrientation = ORIENTATION_NATIVE );
	~EGL_Context() override;

	// Resource creation
	Shader*		createShader( const lang::String& name, int flags ) override;
	Palette*	createPalette( int entries ) override;
	Texture*	createTexture( const lang::String& filename ) override;
	Texture*	createTexture( int width, int height, int mipmaps, const SurfaceFormat& format, Palette* pal, int usage ) override;
	CubeTexture*	createCubeTexture( const lang::String& filename ) override;
	Image*		createImage( const lang::String& filename ) override;
	Image*		createImage( int width, int height, int mipmaps, const SurfaceFormat& format, Palette* pal ) override;
	Primitive*	createPrimitive( Primitive::PrimType type, const VertexFormat& format, int vertices, int indices, UsageFlags usage ) override;
	Primitive*	getDynamicPrimitive( Primitive::PrimType type, const VertexFormat& format, int vertices, int indices ) override;

	// Two-dimensional drawing
	void	begin2D() override;
	void	end2D() override;
	void	drawLine2D( unsigned color, int x0, int y0, int x1, int y1, int width ) override;
	void	drawLine2D( unsigned color, int* points, int count, int width ) override;
	void	drawCircle2D( unsigned color, int x, int y, int radius, int width ) override;
	void	fillTriangle2D( unsigned color, int x0, int y0, int x1, int y1, int x2, int y2 ) override;
	void	fillRect2D( unsigned color, int x, int y, int width, int height ) override;
	void	fillCircle2D( unsigned color, int x, int y, int radius ) override;
	void	texturizeTriangle2D( Image* image, const math::float4& mapping, int x0, int y0, int x1, int y1, int x2, int y2 ) override;
	void	texturizeRect2D( Image* image, const math::float4& mapping, int x, int y, int width, int height ) override;
	void	texturizeCircle2D( Image* image, const math::float4& mapping, int x, int y, int radius ) override;
	RenderState2D&	getRenderState2D() override;

	// Queries
	const Rect&		viewport() const override;
	SurfaceFormat	surfaceFormat() const override;
	int		width() const override;
	int		height() const override;
	int		nativeWidth() const override;
	int		nativeHeight() const override;
	float	time() const override;
	const math::float3x4&	customModelTransform() const override;
	bool	customModelTransformEnabled() const override;
	const math::float4x4&	projectionTransform() const override;
	const math::float2&		getFovScaleBias() const override;
	PlatformType	platform() const override;
	OrientationType	orientation() const override;
	bool	ready() const override;
	const lang::String&		shaderPath() const override;

	// Settings
	void	setRenderState2D( const RenderState2D& state ) override;
	void	setViewport( const Rect& rect ) override;
	void	setClipRect( const Rect& rect ) override;
	void	setRenderTarget( Texture* target ) override;
	void	setWireframeEnabled( bool enabled ) override;
	void	setOrientation( OrientationType orientation ) override;
	void	setFovScaleBias( const math::float2& fov ) override;
	void	setCustomModelTransform( const math::float3x4& tm ) override;
	void	setCustomModelTransformEnabled( bool enabled ) override;
	void	setPerspectiveProjection( float fov, float znear, float zfar, float aspect ) override;
	void	setOrthographicProjection() override;
	void	setProjection( const math::float4x4& proj ) override;
	void	setTime( float time ) override;
	void	setShaderPath( const lang::String& path ) override;
	void	reset( int width, int height ) override;
	void	setNativeSize( int width, int height ) override;

	// Frames
	void	beginScene() override;
	void	endScene() override;
	void	reloadShaders() override;
	void	present() override;
	void	clear( unsigned color, bool colorBuffer, bool depthBuffer, bool stencilBuffer ) override;
	void	capture( const lang::String& filename ) override;
	void	flipWindingOrder() override;
	void	hibernateContext() override;
	void	resumeContext() override;

	/**
	 * Sets the turn of the frame buffer drawn into against the device, as given
	 * to the constructor, and resets the viewport like setOrientation does.
	 */
	void	setFrameBufferOrientation( OrientationType orientation );

	/** The turn of the frame buffer drawn into against the device. */
	OrientationType	frameBufferOrientation() const	{return m_frameBufferOrientation;}

	/**
	 * Scales drawing into the frame buffer by x and y: a window smaller than the
	 * device's screen shows the whole screen scaled into it, its lines as much
	 * thinner. Render targets are not scaled. Resets the viewport like
	 * setOrientation does.
	 */
	void	setFrameBufferScale( float x, float y );

	/** The batcher that collects two-dimensional drawing. */
	EGL_RenderBatcher&	getBatcher()					{return m_batcher;}

	/** Stores the world matrix; it reaches GL with the next applyModelViewMatrix. */
	void	setWorldMatrix( const math::float4x4& tm );

	/** Stores the view matrix; it reaches GL with the next applyModelViewMatrix. */
	void	setViewMatrix( const math::float4x4& tm );

	const math::float4x4&	worldMatrix() const			{return m_worldTm;}

	/** Loads the view matrix alone as GL's model-view matrix. */
	void	applyViewMatrix();

	/** Loads view x world, scaled by v.x and offset by (v.y, v.z, v.w) first, as GL's model-view matrix. */
	void	applyModelViewMatrix( const math::float4& v );

	/** Registers a shader template; createShader hands out clones of it. */
	void	addShaderTemplate( Shader* shader );

	/** Takes a texture off the list of live textures; its destructor calls this. */
	void	removeTexture( Texture* texture );

	/** Converts a colour 0xAARRGGBB to four floats red, green, blue, alpha from 0 to 1. */
	static void	getColorF( int color, float* rgba );

	// Used by primitives and shaders of this back end.
	math::float4&						cameraPosition()		{return m_cameraPos;}
	lang::Array<math::float4x4>&		boneMatrices()			{return m_boneMatrices;}
	SortBuffer&							sortBuffer()			{return m_sortBuffer;}

	/** The shader images of the given kind draw with, made on first use. */
	Shader*		getImageShader( bool alpha );

	/** Number of live textures this context made. */
	int			textures() const		{return m_textures.size();}

private:
	lang::Array<math::float4x4>					m_boneMatrices;
	math::float4								m_cameraPos;
	SortBuffer									m_sortBuffer;
	lang::Array< lang::Ptr<EGL_Shader> >		m_shaderTemplates;
	lang::Array< lang::Ptr<EGL_Primitive> >		m_dynamicPrimitives;
	EGL_RenderBatcher							m_batcher;
	RenderState2D								m_renderState2D;
	math::float4x4								m_worldTm;
	math::float4x4								m_viewTm;
	math::float4x4								m_projTm;
	math::float4x4								m_modelViewTm;
	math::float3x4								m_customModelTm;
	Rect										m_viewport;
	int											m_width;
	int											m_height;
	int											m_nativeWidth;
	int											m_nativeHeight;
	int											m_frontFace;
	bool										m_customModelTmEnabled;
	bool										m_modelViewDirty;
	OrientationType								m_orientation;
	OrientationType								m_frameBufferOrientation;
	float										m_frameBufferScaleX;
	float										m_frameBufferScaleY;
	// Held, so a target released while set cannot be drawn into after it is freed.
	lang::Ptr<Texture>							m_renderTarget;
	float										m_time;
	math::float2								m_fovScaleBias;
	lang::String								m_shaderPath;
	lang::Ptr<Shader>							m_rectShader;
	lang::Ptr<Shader>							m_alphaRectShader;
	lang::Ptr<Shader>							m_imageShader;
	lang::Ptr<Shader>							m_alphaImageShader;
	lang::Array<EGL_Texture*>					m_textures;
	void										(*m_present)();

	void	toTargetRect( const Rect& rect, int* x, int* y, int* w, int* h ) const;
	OrientationType	turnIntoFrameBuffer() const;
	int		frameBufferHeight() const;
	Shader*	getRectShader( bool blended );
	bool	mapItem( int x, int y, const math::float2* corners, int count, math::float3* out, math::float2* screen ) const;
	int		scaleLineWidthToFrameBuffer( int lineWidth, float nx, float ny ) const;

	EGL_Context( const EGL_Context& ) = delete;
	EGL_Context& operator=( const EGL_Context& ) = delete;
};


} // gr


#endif // _GR_EGL_CONTEXT_H
