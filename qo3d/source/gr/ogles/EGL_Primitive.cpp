/*
 * Draws vertex data with the fixed-function GL ES client array interface, either from client
 * memory for dynamic primitives or from one GL buffer per data type plus an index buffer for
 * static ones. The base DIPrimitive keeps the vertex and index memory; lock and unlock mark when a
 * static primitive must copy that memory into its buffers. render runs a fixed sequence: optional
 * triangle sorting, array pointer setup, texture matrices, the draw call, then disabling the
 * arrays it enabled. Client array flags and buffer bindings go through the state cache, which must
 * stay in step with GL after each delete.
 */
#include "EGL_Primitive.h"
#include "EGL_Context.h"
#include "EGL_stateCalls.h"
#include <gr/ContextObject.h>
#include <stdint.h>


namespace gr
{


static const int DATA_TYPES = 12;

static GLenum glMode( Primitive::PrimType type )
{
	// Types outside the six listed fall back to GL_TRIANGLES.
	static const GLenum modes[] = {GL_POINTS, GL_LINES, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN};
	int i = (int)type;
	return i >= 0 && i < 6 ? modes[i] : GL_TRIANGLES;
}

// GL component type from the byte size of one component of a storage form.
static GLenum glComponentType( VertexFormat::DataType dt, VertexFormat::DataFormat df )
{
	const int dim = VertexFormat::getDataDim( df );
	// Bytes per component: four-byte diffuse with four components gives 1, so GL_UNSIGNED_BYTE;
	// three floats in twelve bytes give 4, so GL_FLOAT; unmatched sizes give 0.
	const int size = dim > 0 ? VertexFormat::getDataSize(df) / dim : 0;
	switch ( size )
	{
	case 1:		return dt == VertexFormat::DT_DIFFUSE ? GL_UNSIGNED_BYTE : GL_BYTE;
	case 2:		return GL_SHORT;
	case 4:		return GL_FLOAT;
	default:	return 0;
	}
}

static bool* clientStateFlag( VertexFormat::DataType dt, GLenum* array )
{
	EGL_State& s = state::cache();
	switch ( dt )
	{
	case VertexFormat::DT_POSITION:	*array = GL_VERTEX_ARRAY; return &s.m_vertexArray;
	case VertexFormat::DT_NORMAL:	*array = GL_NORMAL_ARRAY; return &s.m_normalArray;
	case VertexFormat::DT_DIFFUSE:	*array = GL_COLOR_ARRAY; return &s.m_colorArray;
	case VertexFormat::DT_TEX0:
	case VertexFormat::DT_TEX1:
	case VertexFormat::DT_TEX2:
	case VertexFormat::DT_TEX3:
	{
		const int unit = (int)dt - (int)VertexFormat::DT_TEX0;
		// Texture coordinate arrays belong to a client texture unit, so the unit is selected as a
		// side effect before the array is returned.
		state::clientActiveTexture( unit );
		*array = GL_TEXTURE_COORD_ARRAY;
		return &s.m_texCoordArrays[unit];
	}
	default:
		return nullptr;
	}
}

bool enableClientState( VertexFormat::DataType dt )
{
	GLenum array = 0;
	// Types with no client array are ignored.
	if ( bool* flag = clientStateFlag(dt, &array) )
		state::clientState( *flag, array, true );
	return true;
}

void disableClientState( VertexFormat::DataType dt )
{
	GLenum array = 0;
	if ( bool* flag = clientStateFlag(dt, &array) )
		state::clientState( *flag, array, false );
}

static VertexFormat alignedTo4( const VertexFormat& format )
{
	VertexFormat aligned( format );
	// Every primitive's layout passes through this in the constructor.
	aligned.setAlignEach( 4 );
	return aligned;
}

EGL_Primitive::EGL_Primitive( EGL_Context* context, PrimType type, const VertexFormat& format, int vertices, int indices, int usage ) :
	m_context( context ),
	m_indexBuffer( 0 ),
	m_type( type ),
	m_lock( 0 ),
	m_usage( usage )
{
	// Names start at 0 so deallocate only deletes buffers that were generated.
	for ( unsigned int& name : m_vertexBuffers )
		name = 0;
	setFormat( alignedTo4(format), vertices, indices );
}

EGL_Primitive::~EGL_Primitive()
{
	deallocate();
	m_shader = nullptr;
}

void EGL_Primitive::allocate( const VertexFormat& format, int vertices, int indices )
{
	DIPrimitive::allocate( format, vertices, indices );
	// Dynamic primitives draw straight from client memory and get no GL buffers.
	if ( dynamic() )
		return;
	if ( indices > 0 )
		gles::glGenBuffers( 1, &m_indexBuffer );
	// Only data types present in the format get a vertex buffer.
	for ( int t = 0 ; t < DATA_TYPES ; ++t )
		if ( format.getDataFormat((VertexFormat::DataType)t) != VertexFormat::DF_NONE )
			gles::glGenBuffers( 1, &m_vertexBuffers[t] );
}

void EGL_Primitive::deallocate()
{
	DIPrimitive::deallocate();
	if ( dynamic() )
		return;
	if ( m_indexBuffer )
	{
		// The cached binding is cleared with the buffer, or a later bind of a reused name could be
		// skipped as already current.
		if ( state::cache().m_elementArrayBuffer == (int)m_indexBuffer )
			state::cache().m_elementArrayBuffer = 0;
		gles::glDeleteBuffers( 1, &m_indexBuffer );
		m_indexBuffer = 0;
	}
	for ( unsigned int& name : m_vertexBuffers )
	{
		if ( name )
		{
			// GL drops the binding of a deleted buffer, so the cache must too.
			if ( state::cache().m_arrayBuffer == (int)name )
				state::cache().m_arrayBuffer = 0;
			gles::glDeleteBuffers( 1, &name );
			name = 0;
		}
	}
}

void EGL_Primitive::lock( LockType lock )
{
	m_lock = (int)lock;
}

void EGL_Primitive::unlock()
{
	// Uploads only for static primitives whose lock had bit 2 set, skipping indices when bit 4 is
	// also set.
	if ( !dynamic() && (m_lock & 2) )
		upload( !(m_lock & 4) );
	m_lock = 0;
}

void EGL_Primitive::upload( bool indices )
{
	if ( indices && m_indexBuffer )
	{
		unsigned short* data;
		int pitch;
		getIndexDataPtr( &data, &pitch );
		state::bindElementArrayBuffer( m_indexBuffer );
		// Byte size is pitch times the index count; the binding is reset to 0 afterwards so other
		// code does not write into this buffer.
		gles::glBufferData( GL_ELEMENT_ARRAY_BUFFER, pitch * this->indices(), data, GL_STATIC_DRAW );
		state::bindElementArrayBuffer( 0 );
	}
	for ( int t = 0 ; t < DATA_TYPES ; ++t )
	{
		const VertexFormat::DataType dt = (VertexFormat::DataType)t;
		if ( vertexFormat().getDataFormat(dt) == VertexFormat::DF_NONE )
			continue;
		unsigned char* data;
		int pitch;
		getVertexDataPtr( dt, &data, &pitch );
		state::bindArrayBuffer( m_vertexBuffers[t] );
		gles::glBufferData( GL_ARRAY_BUFFER, pitch * vertices(), data, GL_STATIC_DRAW );
		state::bindArrayBuffer( 0 );
	}
}

void EGL_Primitive::setShader( Shader* shader )
{
	m_shader = shader;
}

Shader* EGL_Primitive::shader() const
{
	return m_shader;
}

Primitive::PrimType EGL_Primitive::type() const
{
	return m_type;
}

void EGL_Primitive::getVertexDataPtr( VertexFormat::DataType dt, unsigned char** data, int* pitch )
{
	DIPrimitive::getVertexDataPtr( dt, data, pitch );
}

void EGL_Primitive::getIndexDataPtr( unsigned short** data, int* pitch )
{
	DIPrimitive::getIndexDataPtr( data, pitch );
}

void EGL_Primitive::render()
{
	sort();
	setArrays();
	setTextureMatrices();
	draw();
	// Disables exactly the arrays setArrays enabled, so the next primitive starts without them.
	for ( int t = 0 ; t < DATA_TYPES ; ++t )
		if ( vertexFormat().getDataFormat((VertexFormat::DataType)t) != VertexFormat::DF_NONE )
			disableClientState( (VertexFormat::DataType)t );
}

void EGL_Primitive::sort()
{
	const int sortType = m_shader ? (int)m_shader->sort() : 0;
	const int triangles = (indices() > 0 ? indices() : vertices()) / 3;
	// Sorting applies only to triangle lists with a non-zero shader sort mode and at least one
	// triangle; e.g. 7 indices count as 2 triangles.
	if ( sortType == 0 || m_type != PRIM_TRI || triangles <= 0 )
		return;

	// The lock is held while the sort functions rearrange the data, and released at scope exit.
	ContextObject::Lock lock( this, LockType(3) );
	const math::float3 camera = m_context->cameraPosition().xyz();
	lang::Array<math::float4x4>& bones = m_context->boneMatrices();
	switch ( sortType )
	{
	case 1:	sortBackToFront( camera, m_context->worldMatrix(), bones.data(), bones.size(), m_context->sortBuffer() ); break;
	case 2:	sortFrontToBack( camera, m_context->worldMatrix(), bones.data(), bones.size(), m_context->sortBuffer() ); break;
	case 3:	sortInsideOut( m_context->sortBuffer() ); break;
	case 4:	sortOutsideIn( m_context->sortBuffer() ); break;
	default: break;
	}
}

void EGL_Primitive::setArrays()
{
	// Binding buffer 0 makes the pointers below client addresses.
	if ( dynamic() )
		state::bindArrayBuffer( 0 );
	for ( int t = 0 ; t < DATA_TYPES ; ++t )
	{
		const VertexFormat::DataType dt = (VertexFormat::DataType)t;
		const VertexFormat::DataFormat df = vertexFormat().getDataFormat( dt );
		if ( df == VertexFormat::DF_NONE )
			continue;

		enableClientState( dt );
		unsigned char* data;
		int pitch;
		getVertexDataPtr( dt, &data, &pitch );
		const void* ptr = data;
		if ( !dynamic() )
		{
			state::bindArrayBuffer( m_vertexBuffers[t] );
			// Each data type has its own buffer starting at offset 0, so the pointer becomes a
			// zero offset.
			ptr = nullptr;
		}
		const int dim = VertexFormat::getDataDim( df );
		const GLenum type = glComponentType( dt, df );
		switch ( dt )
		{
		case VertexFormat::DT_POSITION:	gles::glVertexPointer( dim, type, pitch, ptr ); break;
		case VertexFormat::DT_NORMAL:	gles::glNormalPointer( type, pitch, ptr ); break;
		case VertexFormat::DT_DIFFUSE:	gles::glColorPointer( dim, type, pitch, ptr ); break;
		case VertexFormat::DT_TEX0:
		case VertexFormat::DT_TEX1:
		case VertexFormat::DT_TEX2:
		case VertexFormat::DT_TEX3:		gles::glTexCoordPointer( dim, type, pitch, ptr ); break;
		default: break;
		}
	}
}

void EGL_Primitive::setTextureMatrices()
{
	math::float4x4 tm( 1.f );
	if ( !vertexTextureCoordinateScaleBiasIsIdentity() )
	{
		const math::float4& sb = vertexTextureCoordinateScaleBias();
		// x scales both coordinates, y and z offset them: (0.5, 0.25, 0) maps u to 0.5u + 0.25.
		tm(0, 0) = sb.x;
		tm(1, 1) = sb.x;
		tm(0, 3) = sb.y;
		tm(1, 3) = sb.z;
	}
	for ( int n = 0 ; n < 4 ; ++n )
	{
		const VertexFormat::DataType dt = (VertexFormat::DataType)( (int)VertexFormat::DT_TEX0 + n );
		if ( vertexFormat().getDataFormat(dt) == VertexFormat::DF_NONE )
			continue;
		// The same matrix is loaded into every unit whose texture coordinates are present.
		state::activeTexture( n );
		state::loadMatrix( GL_TEXTURE, tm );
	}
}

void EGL_Primitive::draw()
{
	const GLenum mode = glMode( m_type );
	Context::Statistics& stats = m_context->statistics;
	const int vertexCount = vertexRangeEnd() - vertexRangeBegin();
	if ( indices() > 0 )
	{
		state::bindElementArrayBuffer( dynamic() ? 0 : m_indexBuffer );
		// A buffer-backed primitive gives GL an offset into its index buffer.
		uintptr_t base = 0;
		if ( dynamic() )
		{
			unsigned short* data;
			int pitch;
			getIndexDataPtr( &data, &pitch );
			base = reinterpret_cast<uintptr_t>( data );
		}
		const int count = indexRangeEnd() - indexRangeBegin();
		// Indices are 16-bit, so the range start is doubled into a byte offset: beginning at index
		// 6 reads from byte 12 of the buffer or client array.
		gles::glDrawElements( mode, count, GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(base + 2*indexRangeBegin()) );
		stats.renderedPoints += vertexCount;
		stats.renderedTriangles += count / 3;
	}
	else
	{
		state::bindElementArrayBuffer( 0 );
		gles::glDrawArrays( mode, vertexRangeBegin(), vertexCount );
		stats.renderedPoints += vertexCount;
		stats.renderedTriangles += vertexCount - 2;
	}
	stats.renderedPrimitives += 1;
}


} // gr
