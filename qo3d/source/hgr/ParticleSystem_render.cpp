#include <hgr/ParticleSystem.h>
#include <hgr/Camera.h>
#include <gr/Context.h>
#include <gr/ContextObject.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/VertexFormat.h>
#include <lang/Debug.h>
#include <math/float3x3.h>
#include <math/float3x4.h>
#include <math/float4.h>
#include <math/float4x4.h>
#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>


namespace hgr
{


// Back ends with a drawing path, by the context's platform value.
enum
{
	PLATFORM_DX		= 0,
	PLATFORM_N3D	= 4,
	PLATFORM_GLES2	= 5,
};

// Buffer usage flags the vertex buffers are created with.
static const int BUFFER_USAGE = 2;

// Particles nearer than the front plane by more than this are not drawn.
static const float NEAR_EPSILON = 0.00001f;

// A projected w at or below this degenerates.
static const float MIN_PROJECTED_W = 0.000000001f;

// renderN3D stores texture coordinates as 16-bit fixed point.
static const float TEXCOORD_SCALE = 4096.0f;


void ParticleSystem::render( gr::Context* context, Camera* camera, int priority )
{
	if ( m_desc->shader->priority() != priority )
		return;
	if ( m_emissions.size() == 0 )
		return;
	m_renderTimer = 0;

	switch ( int(context->platform()) )
	{
	case PLATFORM_DX:		renderDX( context, camera ); break;
	case PLATFORM_N3D:		renderN3D( context, camera ); break;
	case PLATFORM_GLES2:	renderGLES2( context, camera ); break;
	default:
		lang::Debug::printf( "Particle systems used but ParticleSystem::render() not implemented on this platform!\n" );
		break;
	}
}

namespace
{


/**
 * What every drawing path needs once per draw: the front plane, the view
 * roll, the frame grid, and the running counts of what was written.
 */
class DrawSetup
{
public:
	const ParticleSystem::Description&	desc;
	const math::float3x4&				view;
	float								nearZ;
	float								roll;
	float								frameSize;
	int									vertices;
	int									indices;

	DrawSetup( const ParticleSystem::Description& d, Camera* camera ) :
		desc( d ),
		view( camera->viewTransform() ),
		nearZ( camera->front() + NEAR_EPSILON ),
		roll( viewRoll(d, camera->worldTransform()) ),
		frameSize( d.textureFrameSize ),
		vertices( 0 ),
		indices( 0 )
	{
	}

	/** Top-left texture coordinate of the particle's frame. */
	void	frameCorner( const ParticleSystem::Particle& p, float* u, float* v ) const
	{
		*u = desc.textureFrameCorners[2*p.frame];
		*v = desc.textureFrameCorners[2*p.frame+1];
	}

	/**
	 * Whether one more particle fits the buffer and names a frame of the
	 * table. The update step keeps both true; a broken record is left out
	 * rather than written past the buffer or read past the table.
	 */
	bool	fits( const ParticleSystem::Particle& p, gr::Primitive* prim, int vertexCount, int indexCount ) const
	{
		return vertices + vertexCount <= prim->vertices() && indices + indexCount <= prim->indices() &&
			p.frame >= 0 && p.frame < desc.textureFrames;
	}

private:
	/**
	 * With WORLDUP, the angle that turns a quad's up edge to the world's up
	 * direction as the camera sees it; 0 with CAMERAUP.
	 */
	static float	viewRoll( const ParticleSystem::Description& d, const math::float3x4& world )
	{
		if ( d.textureView != ParticleSystem::VIEW_WORLDUP )
			return 0.0f;
		const math::float3 right = world.getColumn( 0 );
		const math::float3 up = world.getColumn( 1 );
		const math::float3 forward = world.getColumn( 2 );
		math::float3 n = math::normalize0( math::float3(0, 1, 0) - forward.y * forward );
		if ( !(n.lengthSquared() > FLT_MIN) )
			n = up;
		float c = math::dot( n, up );
		c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
		const float roll = acosf( c );
		return math::dot( n, right ) < 0.0f ? -roll : roll;
	}
};

/** A two-component vector of the screen-space paths. */
struct Vec2
{
	float	x;
	float	y;

	Vec2	operator+( const Vec2& o ) const	{return Vec2{x+o.x, y+o.y};}
	Vec2	operator-( const Vec2& o ) const	{return Vec2{x-o.x, y-o.y};}
	Vec2	operator*( float s ) const			{return Vec2{x*s, y*s};}
};

/** (x, y) turned by the angle. */
inline Vec2 turn( const Vec2& v, float cosA, float sinA )
{
	return Vec2{ v.x*cosA - v.y*sinA, v.y*cosA + v.x*sinA };
}

/** 255 times the value, clamped to 0..255 and cut to an integer. */
inline uint32_t colorByte( float value )
{
	float v = value * 255.0f;
	if ( !(v > 0.0f) )
		return 0;
	if ( v > 255.0f )
		return 255;
	return uint32_t( v );
}

inline uint32_t diffuseOf( const ParticleSystem::Particle& p )
{
	return colorByte(p.alpha) << 24 | colorByte(p.color[0]) << 16 | colorByte(p.color[1]) << 8 | colorByte(p.color[2]);
}

/** Cut towards zero and kept in 16 bits; values beyond any integer stop at the 32-bit limits first. */
inline int16_t toShort( float value )
{
	if ( !(value > -2147483648.0f) )
		return int16_t( uint16_t(0) );
	if ( value >= 2147483648.0f )
		return int16_t( uint16_t(0xFFFF) );
	return int16_t( uint16_t(uint32_t(int32_t(value))) );
}

template <class T> inline T* item( unsigned char* base, int pitch, int index )
{
	return reinterpret_cast<T*>( base + pitch * index );
}

/** Locked vertex data of the screen-space paths: a four-float position, a diffuse word and two texture floats. */
class ScreenVertices
{
public:
	ScreenVertices( gr::Primitive* prim, gr::VertexFormat::DataType positionType )
	{
		prim->getVertexDataPtr( positionType, &m_position, &m_positionPitch );
		prim->getVertexDataPtr( gr::VertexFormat::DT_DIFFUSE, &m_diffuse, &m_diffusePitch );
		prim->getVertexDataPtr( gr::VertexFormat::DT_TEX0, &m_tex, &m_texPitch );
	}

	void	set( int index, const Vec2& pos, float depth, float iw, uint32_t diffuse, float u, float v )
	{
		const float position[4] = {pos.x, pos.y, depth, iw};
		memcpy( item<unsigned char>(m_position, m_positionPitch, index), position, sizeof(position) );
		memcpy( item<unsigned char>(m_diffuse, m_diffusePitch, index), &diffuse, sizeof(diffuse) );
		const float tex[2] = {u, v};
		memcpy( item<unsigned char>(m_tex, m_texPitch, index), tex, sizeof(tex) );
	}

private:
	unsigned char*	m_position;
	int				m_positionPitch;
	unsigned char*	m_diffuse;
	int				m_diffusePitch;
	unsigned char*	m_tex;
	int				m_texPitch;
};

/**
 * Projection to the screen space of a path: device units for the
 * normalised path, pixels around the viewport's centre for the other.
 */
class ScreenProjection
{
public:
	const math::float4x4&	proj;
	float					halfW;
	float					halfH;
	bool					pixels;
	float					centerX;
	float					centerY;

	ScreenProjection( gr::Context* context, bool toPixels ) :
		proj( context->projectionTransform() ),
		pixels( toPixels )
	{
		const gr::Rect& vp = context->viewport();
		halfW = float( (vp.right() - vp.left()) >> 1 );
		halfH = float( (vp.bottom() - vp.top()) >> 1 );
		centerX = float( (vp.right() + vp.left()) >> 1 );
		centerY = float( (vp.bottom() + vp.top()) >> 1 );
		const int orientation = int( context->orientation() );
		if ( !pixels && (orientation == 1 || orientation == 3) )
		{
			const float w = halfW;
			halfW = halfH;
			halfH = w;
		}
	}

	/** The point after projection with the given reciprocal w. */
	Vec2	place( const math::float4& r, float iw ) const
	{
		if ( pixels )
			return Vec2{ centerX + r.x*iw*halfW, centerY - r.y*iw*halfH };
		return Vec2{ r.x*iw, r.y*iw };
	}
};

/**
 * Centre, depth, reciprocal w and half axes of one particle's quad on the
 * screen. Returns false for a particle that is not drawn.
 */
bool screenQuad( const DrawSetup& setup, const ScreenProjection& sp, const ParticleSystem::Particle& p,
	Vec2* center, float* depth, float* iw, Vec2* axisA, Vec2* axisB )
{
	math::float3 c;
	setup.view.transform( p.position, &c );
	if ( c.z < setup.nearZ )
		return false;
	const float h = p.size * 0.5f;
	const float angle = setup.roll + p.rotation;

	const math::float4 q = sp.proj * math::float4( h, sp.pixels ? 0.0f : h, c.z, 1.0f );
	if ( q.w <= MIN_PROJECTED_W )
		return false;
	*iw = 1.0f / q.w;
	const float halfEdge = q.x * *iw * sp.halfW;

	const math::float4 r = sp.proj * math::float4( c, 1.0f );
	*center = sp.place( r, *iw );
	*depth = r.z * *iw;

	if ( p.elasticity == 0.0f )
	{
		Vec2 a{halfEdge, 0.0f};
		Vec2 b{0.0f, halfEdge};
		if ( angle != 0.0f )
		{
			const float cosA = cosf( angle ), sinA = sinf( angle );
			a = turn( a, cosA, sinA );
			b = turn( b, cosA, sinA );
		}
		if ( !sp.pixels )
		{
			a = Vec2{ a.x / sp.halfW, a.y / sp.halfH };
			b = Vec2{ b.x / sp.halfW, b.y / sp.halfH };
		}
		*axisA = a;
		*axisB = b;
		return true;
	}

	// stretched along the velocity as the camera sees it
	const math::float3 d = p.elasticity * setup.view.rotate( p.velocity );
	const math::float3 n = h * math::normalize0( math::float3(-d.y, d.x, 0.0f) );
	const math::float3 corners[4] = {c - d + n, c + d + n, c + d - n, c - d - n};
	Vec2 projected[4];
	for ( int i = 0 ; i < 4 ; ++i )
	{
		if ( corners[i].z < setup.nearZ )
			return false;
		const math::float4 k = sp.proj * math::float4( corners[i], 1.0f );
		if ( !(k.w > FLT_MIN) )
			return false;
		projected[i] = sp.place( k, 1.0f / k.w );
	}
	*center = (projected[0] + projected[2]) * 0.5f;
	*axisA = (projected[2] - projected[1]) * 0.5f;
	*axisB = (projected[1] - projected[0]) * 0.5f;
	return true;
}

/** Gives the buffer the shader and draws it once per pass. */
void drawBuffer( gr::Primitive* prim, gr::Shader* shader, const gr::Shader::ParamType* identities, int identityCount )
{
	if ( prim->vertexRangeEnd() <= 0 )
		return;
	prim->setShader( shader );
	const int passes = shader->begin();
	const math::float4x4 identity( 1.0f );
	for ( int i = 0 ; i < identityCount ; ++i )
		shader->setMatrix( identities[i], identity );
	for ( int pass = 0 ; pass < passes ; ++pass )
	{
		shader->beginPass( pass );
		prim->render();
		shader->endPass();
	}
	shader->end();
}


} // namespace


/**
 * The screen-space paths share everything but the space of their vertices:
 * pixels around the viewport centre (pre-transformed) or device units, whose
 * quads run their corners the other way round.
 */
static void writeScreenQuads( ParticleSystem& system, gr::Primitive* prim, gr::Context* context, Camera* camera,
	bool pixels, gr::VertexFormat::DataType positionType )
{
	DrawSetup setup( *system.description(), camera );
	ScreenProjection sp( context, pixels );
	const float s = setup.frameSize;

	gr::ContextObject::Lock lock( prim, gr::ContextObject::LOCK_WRITE );
	ScreenVertices out( prim, positionType );
	for ( const ParticleSystem::Emission& emission : system.emissions() )
	{
		for ( const ParticleSystem::Particle& p : emission.particles )
		{
			Vec2 c, a, b;
			float depth, iw;
			if ( !setup.fits(p, prim, 6, 0) || !screenQuad(setup, sp, p, &c, &depth, &iw, &a, &b) )
				continue;

			float u, v;
			setup.frameCorner( p, &u, &v );
			const uint32_t diffuse = diffuseOf( p );
			const Vec2 pixelCorners[6] = {c - a - b, c + a - b, c + a + b, c - a - b, c + a + b, c - a + b};
			const Vec2 deviceCorners[6] = {c - a + b, c + a + b, c + a - b, c - a + b, c + a - b, c - a - b};
			const Vec2* pos = pixels ? pixelCorners : deviceCorners;
			const float texU[6] = {u, u+s, u+s, u, u+s, u};
			const float texV[6] = {v, v, v+s, v, v+s, v+s};
			for ( int i = 0 ; i < 6 ; ++i )
				out.set( setup.vertices + i, pos[i], depth, iw, diffuse, texU[i], texV[i] );
			setup.vertices += 6;
		}
	}
	prim->setVertexRangeEnd( setup.vertices );
}

/** Room for every particle the description allows, times the items of one particle. */
static int bufferItems( const ParticleSystem::Description& desc, int perParticle )
{
	return desc.systemMaxEmissions * desc.emissionMaxParticles * perParticle;
}

void ParticleSystem::renderDX( gr::Context* context, Camera* camera )
{
	gr::VertexFormat vf;
	vf.addTransformedPosition( gr::VertexFormat::DF_V4_32 );
	vf.addDiffuse( gr::VertexFormat::DF_V4_8 );
	vf.addTextureCoordinate( gr::VertexFormat::DF_V2_32 );
	if ( !m_primitive )
		m_primitive = context->createPrimitive( gr::Primitive::PRIM_TRI, vf, bufferItems(*m_desc, 6), 0,
			gr::Context::UsageFlags(BUFFER_USAGE) );

	writeScreenQuads( *this, m_primitive, context, camera, true, gr::VertexFormat::DT_POSITIONT );
	drawBuffer( m_primitive, m_desc->shader, nullptr, 0 );
}

void ParticleSystem::renderGLES2( gr::Context* context, Camera* camera )
{
	gr::VertexFormat vf;
	vf.addPosition( gr::VertexFormat::DF_V4_32 );
	vf.addDiffuse( gr::VertexFormat::DF_V4_8 );
	vf.addTextureCoordinate( gr::VertexFormat::DF_V2_32 );
	if ( !m_primitive )
		m_primitive = context->getDynamicPrimitive( gr::Primitive::PRIM_TRI, vf, bufferItems(*m_desc, 6), 0 );

	writeScreenQuads( *this, m_primitive, context, camera, false, gr::VertexFormat::DT_POSITION );
	const gr::Shader::ParamType identities[] = {gr::Shader::PARAM_PROJTM};
	drawBuffer( m_primitive, m_desc->shader, identities, 1 );
}

/** The four camera-space corners of a particle, in the order they are written; false when it is not drawn. */
static bool cameraQuad( const DrawSetup& setup, const ParticleSystem::Particle& p, math::float3* corners )
{
	math::float3 c;
	setup.view.transform( p.position, &c );
	if ( c.z < setup.nearZ )
		return false;
	const float h = p.size * 0.5f;
	const float angle = setup.roll + p.rotation;

	if ( p.elasticity != 0.0f )
	{
		const math::float3 d = p.elasticity * setup.view.rotate( p.velocity );
		const math::float3 n = h * math::normalize0( math::float3(-d.y, d.x, 0.0f) );
		corners[0] = c - d + n;
		corners[1] = c + d + n;
		corners[2] = c + d - n;
		corners[3] = c - d - n;
		return true;
	}

	math::float3 x, y;
	if ( !setup.desc.particleAlignedToUserNormal )
	{
		const float cosA = angle != 0.0f ? cosf( angle ) : 1.0f;
		const float sinA = angle != 0.0f ? sinf( angle ) : 0.0f;
		x = math::float3( h*cosA, h*sinA, 0.0f );
		y = math::float3( -h*sinA, h*cosA, 0.0f );
	}
	else
	{
		math::float3x3 basis = p.basis;
		if ( angle != 0.0f )
			basis = math::float3x3( basis.getColumn(2), angle ) * basis;
		x = h * setup.view.rotate( basis.getColumn(0) );
		y = h * setup.view.rotate( basis.getColumn(1) );
	}
	corners[0] = c - x + y;
	corners[1] = c + x + y;
	corners[2] = c + x - y;
	corners[3] = c - x - y;
	return true;
}

void ParticleSystem::renderN3D( gr::Context* context, Camera* camera )
{
	gr::VertexFormat vf;
	vf.addPosition( gr::VertexFormat::DF_V3_16 );
	vf.addTextureCoordinate( gr::VertexFormat::DF_V2_16 );
	if ( !m_primitive )
	{
		m_primitive = context->createPrimitive( gr::Primitive::PRIM_TRI, vf, bufferItems(*m_desc, 4), bufferItems(*m_desc, 6),
			gr::Context::UsageFlags(BUFFER_USAGE) );
		m_primitive->setVertexTextureCoordinateScaleBias( math::float4(1.0f/TEXCOORD_SCALE, 0, 0, 0) );
	}

	DrawSetup setup( *m_desc, camera );
	const float s = setup.frameSize;
	{
		gr::ContextObject::Lock lock( m_primitive, gr::ContextObject::LOCK_WRITE );
		unsigned char* position;
		unsigned char* tex;
		unsigned short* index;
		int positionPitch, texPitch, indexPitch;
		m_primitive->getVertexDataPtr( gr::VertexFormat::DT_POSITION, &position, &positionPitch );
		m_primitive->getVertexDataPtr( gr::VertexFormat::DT_TEX0, &tex, &texPitch );
		m_primitive->getIndexDataPtr( &index, &indexPitch );

		for ( const Emission& emission : m_emissions )
		{
			for ( const Particle& p : emission.particles )
			{
				math::float3 corners[4];
				if ( !setup.fits(p, m_primitive, 4, 6) || !cameraQuad(setup, p, corners) )
					continue;

				float u, v;
				setup.frameCorner( p, &u, &v );
				const float texU[4] = {u, u+s, u+s, u};
				const float texV[4] = {v, v, v+s, v+s};
				for ( int i = 0 ; i < 4 ; ++i )
				{
					const int16_t xyz[3] = {toShort(corners[i].x), toShort(corners[i].y), toShort(corners[i].z)};
					memcpy( item<unsigned char>(position, positionPitch, setup.vertices + i), xyz, sizeof(xyz) );
					const int16_t uv[2] = {toShort(texU[i] * TEXCOORD_SCALE), toShort(texV[i] * TEXCOORD_SCALE)};
					memcpy( item<unsigned char>(tex, texPitch, setup.vertices + i), uv, sizeof(uv) );
				}

				// two triangles over the four shared corners
				const int b = setup.vertices;
				const int quad[6] = {b, b+2, b+1, b, b+3, b+2};
				for ( int i = 0 ; i < 6 ; ++i )
					*item<unsigned short>( reinterpret_cast<unsigned char*>(index), indexPitch, setup.indices + i ) = (unsigned short)quad[i];
				setup.vertices += 4;
				setup.indices += 6;
			}
		}
		m_primitive->setIndexRangeEnd( setup.indices );
		m_primitive->setVertexRangeEnd( setup.vertices );
	}

	const gr::Shader::ParamType identities[] = {gr::Shader::PARAM_WORLDTM, gr::Shader::PARAM_VIEWTM};
	drawBuffer( m_primitive, m_desc->shader, identities, 2 );
}


} // hgr
