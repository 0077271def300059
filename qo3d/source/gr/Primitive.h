/*
 * Declares the abstract drawable mesh: callers write per-vertex channels as float4 arrays or as
 * raw data in a VertexFormat data format, write 16-bit indices, set the vertex and index ranges
 * and the bound, attach a Shader, and then call render. Most data setters have a getter that reads
 * the values back as float4 or int. getVertexDataPtr and getIndexDataPtr expose the stored arrays
 * so they can be written in place. Three setters are virtual but not pure, so subclasses need not
 * define them.
 */
#ifndef _GR_PRIMITIVE_H
#define _GR_PRIMITIVE_H


#include <gr/ContextObject.h>
#include <gr/VertexFormat.h>
#include <math/float3.h>
#include <math/float4.h>


namespace gr
{


// Only pointers to Shader appear here, so a declaration is enough.
class Shader;


/**
 * Vertex data by data type, 16-bit indices, vertex and index ranges and a
 * bound, drawn with a shader. Lock it for writing before changing its data.
 * In the setters and getters, first and count select items from item first on.
 */
class Primitive :
	public ContextObject
{
public:
	// The kind of primitive that type() reports: points, lines, line strips, triangles, triangle
	// strips or triangle fans.
	enum PrimType : int
	{
		PRIM_POINT,
		PRIM_LINE,
		PRIM_LINESTRIP,
		PRIM_TRI,
		PRIM_TRISTRIP,
		PRIM_TRIFAN,
	};

	Primitive() : ContextObject(CLASSID_PRIMITIVE) {}

	virtual void	setShader( Shader* shader ) = 0;

	/** Nothing here or in any subclass. */
	virtual void	setPerspectiveCorrection( int mode );

	/** Nothing here or in any subclass. */
	virtual void	setOpacity( int opacity );

	virtual void	setVertexPositions( int first, const math::float4* data, int count ) = 0;
	// Stores one float4 holding a scale and a bias for positions, which vertexPositionScaleBias
	// reads back.
	virtual void	setVertexPositionScaleBias( const math::float4& scaleBias ) = 0;
	virtual void	setVertexTransformedPositions( int first, const math::float4* data, int count ) = 0;
	virtual void	setVertexNormals( int first, const math::float4* data, int count ) = 0;
	virtual void	setVertexDiffuseColors( int first, const math::float4* data, int count ) = 0;
	virtual void	setVertexSpecularColors( int first, const math::float4* data, int count ) = 0;
	virtual void	setVertexTangents( int first, const math::float4* data, int count ) = 0;
	virtual void	setVertexBoneWeights( int first, const math::float4* data, int count ) = 0;
	virtual void	setVertexBoneIndices( int first, const math::float4* data, int count ) = 0;
	// set picks which texture-coordinate set is written; getVertexTextureCoordinates takes the
	// same set index.
	virtual void	setVertexTextureCoordinates( int set, int first, const math::float4* data, int count ) = 0;
	virtual void	setVertexTextureCoordinateScaleBias( const math::float4& scaleBias ) = 0;
	// Raw form of the typed setters: data is given in format df and stored under data type dt.
	virtual void	setVertexData( VertexFormat::DataType dt, int first, const void* data, VertexFormat::DataFormat df, int count ) = 0;
	// Takes count indices of bytesPerIndex bytes each from raw memory; setIndices takes the same
	// values as ints.
	virtual void	setIndexData( int first, const void* data, int bytesPerIndex, int count ) = 0;
	virtual void	setIndices( int first, const int* data, int count ) = 0;
	virtual void	packBones() = 0;
	// The list given here is read back through usedBoneArray and usedBones.
	virtual void	setUsedBones( const unsigned char* bones, int count ) = 0;

	/** Draws with the current GL state; callers bracket it with the shader's passes. */
	virtual void	render() = 0;

	/** Nothing here or in any subclass. */
	virtual void	setWireframeColor( int color );

	// Returns through the out-parameters the address of the stored data of type dt and its pitch,
	// so callers can write vertices in place.
	virtual void	getVertexDataPtr( VertexFormat::DataType dt, unsigned char** data, int* pitch ) = 0;
	// Indices are stored as unsigned short, so one primitive can address at most 65536 distinct
	// vertices.
	virtual void	getIndexDataPtr( unsigned short** data, int* pitch ) = 0;

	// The ranges mark the part of the vertex and index data in use, and each one is read back by
	// the matching getter below.
	virtual void	setVertexRangeBegin( int begin ) = 0;
	virtual void	setVertexRangeEnd( int end ) = 0;
	virtual void	setIndexRangeBegin( int begin ) = 0;
	virtual void	setIndexRangeEnd( int end ) = 0;
	// An axis-aligned box and a radius, read back by boundMin, boundMax and boundRadius.
	virtual void	setBound( const math::float3& boundMin, const math::float3& boundMax, float radius ) = 0;

	virtual int		vertexRangeBegin() const = 0;
	virtual int		vertexRangeEnd() const = 0;
	virtual int		indexRangeBegin() const = 0;
	virtual int		indexRangeEnd() const = 0;
	virtual const unsigned char*	usedBoneArray() const = 0;
	virtual PrimType	type() const = 0;
	virtual int		usedBones() const = 0;
	virtual Shader*	shader() const = 0;

	/** Room for vertices. */
	virtual int		vertices() const = 0;

	/** Room for indices. */
	virtual int		indices() const = 0;

	virtual const VertexFormat&	vertexFormat() const = 0;

	virtual void	getVertexPositions( int first, math::float4* out, int count ) const = 0;
	virtual void	getVertexNormals( int first, math::float4* out, int count ) const = 0;
	virtual void	getVertexDiffuseColors( int first, math::float4* out, int count ) const = 0;
	virtual void	getVertexSpecularColors( int first, math::float4* out, int count ) const = 0;
	virtual void	getVertexTangents( int first, math::float4* out, int count ) const = 0;
	virtual void	getVertexBoneWeights( int first, math::float4* out, int count ) const = 0;
	virtual void	getVertexBoneIndices( int first, math::float4* out, int count ) const = 0;
	virtual void	getVertexTextureCoordinates( int set, int first, math::float4* out, int count ) const = 0;
	// Reads any data type back as float4, whatever format it is stored in.
	virtual void	getVertexData( VertexFormat::DataType dt, int first, math::float4* out, int count ) const = 0;
	virtual void	getIndices( int first, int* out, int count ) const = 0;

	// Lets callers skip the texture-coordinate scale and bias when it would change nothing.
	virtual bool	vertexTextureCoordinateScaleBiasIsIdentity() const = 0;
	virtual const math::float4&	vertexTextureCoordinateScaleBias() const = 0;
	virtual const math::float4&	vertexPositionScaleBias() const = 0;
	virtual const math::float3&	boundMin() const = 0;
	virtual const math::float3&	boundMax() const = 0;
	virtual float	boundRadius() const = 0;
};


} // gr


#endif // _GR_PRIMITIVE_H
