#ifndef _HGR_PARTICLESYSTEM_H
#define _HGR_PARTICLESYSTEM_H


#include <hgr/Visual.h>
#include <gr/Primitive.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <lang/Array.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/Domain.h>
#include <math/float3.h>
#include <math/float3x3.h>
#include <stdint.h>


namespace io {
class InputStream;
class PropertyParser;}


namespace hgr
{


class ResourceManager;


/**
 * A visual of many small textured quads, each facing the camera, drawn with
 * one shader in one vertex buffer. Everything it needs comes from a
 * description file that the system and all its copies share.
 *
 * The system has no update step: nothing here creates emissions or moves
 * particles. The records below are what drawing reads; an update step
 * stays within the capacities that refreshCachedValues reserves.
 */
class ParticleSystem :
	public Visual
{
public:
	/** How a particle walks through the texture frames. */
	enum AnimationType
	{
		ANIMATION_LOOP,
		ANIMATION_LIFE,
		ANIMATION_RANDOM,
		/** No file selects it: a field that holds no valid value. */
		ANIMATION_INVALID
	};

	/** Which way is up for the quads. */
	enum ViewType
	{
		VIEW_CAMERAUP,
		VIEW_WORLDUP,
		/** No file selects it: a field that holds no valid value. */
		VIEW_INVALID
	};

	/** What gives way when a limit is reached. */
	enum KillType
	{
		KILL_NONE,
		KILL_OLDEST,
		KILL_RANDOM,
		/** No file selects it: a field that holds no valid value. */
		KILL_INVALID
	};

	/**
	 * The parameters of a particle system, read from a property file and
	 * checked once, then only read. A new description fails check.
	 */
	class Description :
		public lang::Object
	{
	public:
		/** The largest number of emissions, and of particles in one emission. */
		static const int	MAX_RECORDS = 10922;

		int32_t				systemMaxEmissions;
		math::Domain		systemRate;
		math::Domain		systemStopTime;
		math::Domain		systemLifeTime;
		int32_t				emissionMaxParticles;
		math::Domain		emissionRate;
		math::Domain		emissionStopTime;
		math::Domain		emissionLifeTime;
		math::Domain		emissionPosition;
		math::Domain		particleLifeTime;
		math::Domain		particleStartVelocity;
		math::Domain		particleStartPosition;
		math::Domain		particleStartSize;
		math::Domain		particleEndSize;
		math::Domain		particleStartAlpha;
		math::Domain		particleEndAlpha;
		math::Domain		particleStartColor;
		math::Domain		particleEndColor;
		math::Domain		particleSpriteElasticity;
		math::Domain		particleSpriteRotation;
		math::Domain		particleSpriteStartRotationSpeed;
		math::Domain		particleSpriteEndRotationSpeed;
		float				gravity;
		math::float3		wind;
		float				textureFrameRate;
		int32_t				textureFrames;
		lang::String		textureName;
		lang::String		shaderName;
		lang::Ptr<gr::Texture>	texture;
		lang::Ptr<gr::Shader>	shader;
		AnimationType		textureAnimation;
		ViewType			textureView;
		KillType			emissionLimitKill;
		KillType			systemLimitKill;
		bool				particleUpdateAlways;
		bool				particleAlignedToUserNormal;
		math::float3		particleUserNormal;
		/** Width and height of one animation frame in texture coordinates. */
		float				textureFrameSize;
		/** (u, v) of the top-left corner of each animation frame. */
		lang::Array<float>	textureFrameCorners;

		Description();

		/**
		 * Reads every key of the description from the stream.
		 * Fields read before a failure keep their new values.
		 * @exception io::IOException on the first missing or malformed value.
		 */
		void	read( io::InputStream* in );

		/**
		 * Tests the ranges and combinations of the values; filename names the
		 * description in the messages.
		 * @exception io::IOException on the first failed test.
		 */
		void	check( const lang::String& filename ) const;

	private:
		// Readers of one key; name is the parser's set name, shown in messages.
		static void	read( io::PropertyParser& parser, const lang::String& name, const char* key, math::float3* value );
		static void	readOpt( io::PropertyParser& parser, const lang::String& name, const char* key, math::float3* value, const math::float3& absent );
		static void	read( io::PropertyParser& parser, const lang::String& name, const char* key, math::Domain* value );
		static void	read( io::PropertyParser& parser, const lang::String& name, const char* key, KillType* value );
		static void	read( io::PropertyParser& parser, const lang::String& name, const char* key, ViewType* value );
		static void	read( io::PropertyParser& parser, const lang::String& name, const char* key, AnimationType* value );
		static void	read( io::PropertyParser& parser, const lang::String& name, const char* key, lang::String* value );
	};

	/** A plain record, copied as bytes. */
	class Particle
	{
	public:
		int32_t			updateWords0[2];
		/** Angle of the quad in radians, added to the view roll. */
		float			rotation;
		/** 0 draws a plain quad; otherwise the quad stretches along the velocity by this factor. */
		float			elasticity;
		/** Edge length of the quad in world units. */
		float			size;
		int32_t			updateWords1;
		/** Colour components, each 0..1. */
		float			color[3];
		int32_t			updateWords2[3];
		/** Opacity 0..1. */
		float			alpha;
		int32_t			updateWords3[3];
		/** Animation frame, 0 .. textureFrames-1. */
		int32_t			frame;
		math::float3	velocity;
		math::float3	position;
		/** The particle's own orientation, used for quads aligned to the user normal. */
		math::float3x3	basis;
	};

	/** One emission: the update step's own words and its particles. */
	class Emission
	{
	public:
		int32_t					updateWords[7] = {0, 0, 0, 0, 0, 0, 0};
		lang::Array<Particle>	particles;
	};

	/**
	 * Loads the system from a description file; its texture and shader come
	 * from the resource manager (the installed one when null), looked up in
	 * the given folders or, when they are empty, in the description's folder.
	 */
	ParticleSystem( gr::Context* context, const lang::String& name, ResourceManager* resourceManager,
		const lang::String& textureFolder, const lang::String& shaderFolder );

	/** A restarted system that shares the source's description, texture and shader. */
	ParticleSystem( const ParticleSystem& other );

	~ParticleSystem() override;

	/** A copy made by the copy constructor. */
	Node*	clone() const override;

	/** Empties the system and draws new stop and life times. */
	void	restart();

	/** Sizes the record arrays and builds the texture-frame table from the description. */
	void	refreshCachedValues();

	/** Draws the system if the pass is its shader's priority and it has emissions. */
	void	render( gr::Context* context, Camera* camera, int priority ) override;

	/** Appends the description's shader. */
	void	getShaders( lang::Array<gr::Shader*>& shaders ) override;

	/** The bound stays the one every visual starts with. */
	void	computeBound() override;

	Description*					description() const		{return m_desc;}
	lang::Array<Emission>&			emissions()					{return m_emissions;}
	const lang::Array<Emission>&	emissions() const			{return m_emissions;}
	float							renderTimer() const			{return m_renderTimer;}
	float							stopTime() const			{return m_stopTime;}
	float							lifeTime() const			{return m_lifeTime;}
	const math::float3x3&			userBasis() const			{return m_userBasis;}
	gr::Primitive*					primitive() const			{return m_primitive;}

	ParticleSystem& operator=( const ParticleSystem& ) = delete;

private:
	lang::Ptr<Description>		m_desc;
	lang::Array<Emission>		m_emissions;
	int32_t						m_state0;
	float						m_renderTimer;
	int32_t						m_state1;
	float						m_stopTime;
	float						m_lifeTime;
	int32_t						m_reserved[4];
	math::float3x3				m_userBasis;
	lang::Ptr<gr::Primitive>	m_primitive;

	void	load( gr::Context* context, const lang::String& name, ResourceManager* resourceManager,
				const lang::String& textureFolder, const lang::String& shaderFolder );

	void	renderDX( gr::Context* context, Camera* camera );
	void	renderN3D( gr::Context* context, Camera* camera );
	void	renderGLES2( gr::Context* context, Camera* camera );
};


} // hgr


#endif // _HGR_PARTICLESYSTEM_H
