/*
 * A graphics context for tests that turns drawing into a list of text lines: the shaders and
 * primitives it creates keep a pointer back to it and append each call they receive to its calls
 * vector, so a test compares the calls as strings. Its public fields steer its answers:
 * platformValue is what platform() reports, shaderPriority is given to each new shader, and passes
 * is what any shader's begin() returns. Shaders and primitives write through that raw pointer, so
 * the context has to outlive them.
 */
#ifndef _TESTS_SUPPORT_RECORDINGCONTEXT_H
#define _TESTS_SUPPORT_RECORDINGCONTEXT_H


#include <FakeContext.h>
#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <string>
#include <vector>


/**
 * A fake context that reports any platform value and keeps what drawing
 * does: primitives hold their data in memory, and every primitive and
 * shader call that drawing makes is written to the calls list in order.
 */
class RecordingContext :
	public FakeContext
{
public:
	class RecordingShader :
		public FakeShader
	{
	public:
		RecordingShader( RecordingContext* owner, int priority ) : m_owner(owner), m_priority(priority) {}

		void	setTexture( const char* name, gr::BaseTexture* texture ) override
		{
			m_owner->calls.push_back( std::string("setTexture ") + name );
			m_texture = texture;
		}
		void	setMatrix( ParamType param, const math::float4x4& value ) override
		{
			// The matrix is not logged, only the parameter's name and, when the value equals
			// math::float4x4(1.0f), the word "identity".
			m_owner->calls.push_back( std::string("setMatrix ") + toString(param) + (value == math::float4x4(1.0f) ? " identity" : "") );
		}
		// The pass count is read from the owner at each call, so a test can change passes between
		// draws to control how many passes drawing is told to run.
		int		begin() override					{m_owner->calls.push_back( "begin" ); return m_owner->passes;}
		void	beginPass( int pass ) override		{m_owner->calls.push_back( "beginPass " + std::to_string(pass) );}
		void	endPass() override					{m_owner->calls.push_back( "endPass" );}
		void	end() override						{m_owner->calls.push_back( "end" );}
		int		priority() const override			{return m_priority;}

		gr::BaseTexture*	texture() const			{return m_texture;}

	private:
		RecordingContext*	m_owner;
		int					m_priority;
		gr::BaseTexture*	m_texture = nullptr;
	};

	class RecordingPrimitive :
		public gr::DIPrimitive
	{
	public:
		RecordingPrimitive( RecordingContext* owner, PrimType type, const gr::VertexFormat& vf, int vertices, int indices ) :
			m_owner( owner ), m_type( type )
		{
			// The vertex and index counts go to the base class's setFormat.
			setFormat( vf, vertices, indices );
		}

		// The lock type is logged as its numeric value.
		void		lock( LockType lock ) override		{m_owner->calls.push_back( "lock " + std::to_string(lock) );}
		void		unlock() override					{m_owner->calls.push_back( "unlock" );}
		void		setShader( gr::Shader* shader ) override	{m_owner->calls.push_back( "setShader" ); m_shader = shader;}
		gr::Shader*	shader() const override				{return m_shader;}
		PrimType	type() const override				{return m_type;}
		void		render() override
		{
			// The log shows the base class's range ends, so a primitive whose ranges end at 4
			// vertices and 6 indices logs "render 4 6".
			m_owner->calls.push_back( "render " + std::to_string(vertexRangeEnd()) + " " + std::to_string(indexRangeEnd()) );
		}

	private:
		RecordingContext*		m_owner;
		PrimType				m_type;
		// Held through lang::Ptr, so the shader set last is the one shader() returns.
		lang::Ptr<gr::Shader>	m_shader;
	};

	int							platformValue = 1;
	int							shaderPriority = 0;
	int							passes = 1;
	std::vector<std::string>	calls;

	/** The log, when given, outlives the context and sees its destruction. */
	explicit RecordingContext( std::vector<std::string>* log = nullptr ) :
		FakeContext( 768, 1024, 0, log )
	{
	}

	PlatformType	platform() const override		{return PlatformType(platformValue);}

	gr::Shader* createShader( const lang::String& name, int flags ) override
	{
		(void)flags;
		// Shader creation is only counted in the base's shaderCreations, not written to calls; the
		// flags are ignored.
		++shaderCreations;
		RecordingShader* shader = new RecordingShader( this, shaderPriority );
		shader->setName( name );
		return shader;
	}

	gr::Primitive* createPrimitive( gr::Primitive::PrimType type, const gr::VertexFormat& vf, int vertices, int indices, UsageFlags usage ) override
	{
		calls.push_back( "createPrimitive " + std::to_string(type) + " " + std::to_string(vertices) + " " +
			std::to_string(indices) + " " + std::to_string(usage) );
		// Both creation paths log their arguments and return a new RecordingPrimitive; their
		// entries differ in the first word and in the usage flags, which only createPrimitive
		// logs, so tests can tell which path drawing took.
		return new RecordingPrimitive( this, type, vf, vertices, indices );
	}

	gr::Primitive* getDynamicPrimitive( gr::Primitive::PrimType type, const gr::VertexFormat& vf, int vertices, int indices ) override
	{
		calls.push_back( "getDynamicPrimitive " + std::to_string(type) + " " + std::to_string(vertices) + " " + std::to_string(indices) );
		return new RecordingPrimitive( this, type, vf, vertices, indices );
	}
};


#endif // _TESTS_SUPPORT_RECORDINGCONTEXT_H
