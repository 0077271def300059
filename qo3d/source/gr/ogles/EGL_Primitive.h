#ifndef _GR_EGL_PRIMITIVE_H
#define _GR_EGL_PRIMITIVE_H


#include <gr/DIPrimitive.h>
#include <gr/Shader.h>
#include <lang/Ptr.h>


namespace gr
{


class EGL_Context;


/**
 * A primitive drawn by GL ES 1.1. Its data lives in the device-independent
 * storage; a buffer-backed primitive copies it into one GL buffer per vertex
 * data type (and one for the indices) when a write lock ends, a dynamic one
 * (usage 4) draws straight from client memory. render() uses the GL state that
 * is current: callers bracket it with the shader's passes.
 */
class EGL_Primitive :
	public DIPrimitive
{
public:
	/** Usage of a primitive that keeps no buffer objects. */
	enum { USAGE_DYNAMIC = 4 };

	EGL_Primitive( EGL_Context* context, PrimType type, const VertexFormat& format, int vertices, int indices, int usage );
	~EGL_Primitive() override;

	void	lock( LockType lock ) override;
	void	unlock() override;
	void	setShader( Shader* shader ) override;
	void	render() override;
	void	getVertexDataPtr( VertexFormat::DataType dt, unsigned char** data, int* pitch ) override;
	void	getIndexDataPtr( unsigned short** data, int* pitch ) override;
	PrimType	type() const override;
	Shader*		shader() const override;

	bool	dynamic() const			{return m_usage == USAGE_DYNAMIC;}

	/** GL buffer name of a vertex data type, 0 when none. */
	unsigned int	vertexBuffer( int dataType ) const	{return m_vertexBuffers[dataType];}
	unsigned int	indexBuffer() const					{return m_indexBuffer;}

protected:
	void	allocate( const VertexFormat& format, int vertices, int indices ) override;
	void	deallocate() override;

private:
	EGL_Context*		m_context;
	lang::Ptr<Shader>	m_shader;
	unsigned int		m_indexBuffer;
	unsigned int		m_vertexBuffers[16];
	PrimType			m_type;
	int					m_lock;
	int					m_usage;

	void	upload( bool indices );
	void	sort();
	void	setArrays();
	void	setTextureMatrices();
	void	draw();

	EGL_Primitive( const EGL_Primitive& ) = delete;
	EGL_Primitive& operator=( const EGL_Primitive& ) = delete;
};

/** Turns on the client-state array of a vertex data type; always true. */
bool	enableClientState( VertexFormat::DataType dt );

/** Turns off the client-state array of a vertex data type. */
void	disableClientState( VertexFormat::DataType dt );


} // gr


#endif // _GR_EGL_PRIMITIVE_H
