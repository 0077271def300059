#ifndef _GR_DIPRIMITIVE_H
#define _GR_DIPRIMITIVE_H


#include <gr/Primitive.h>
#include <gr/VertexFormat.h>
#include <math/float3.h>
#include <math/float4.h>
#include <math/float4x4.h>


namespace gr
{


class SortBuffer;


/**
 * The device-independent half of a primitive: owns the vertex and index data
 * in one block laid out by a vertex format, converts data in and out of it,
 * keeps ranges, scale-and-bias values and a bound, compacts bone indices and
 * reorders triangles by distance. A back end adds the shader, the primitive
 * type, drawing and, through the two data pointer operations, its own buffers.
 *
 * Counts, ranges and item positions are checked: a request outside the
 * room of the primitive throws GraphicsException and changes nothing.
 */
class DIPrimitive :
	public Primitive
{
public:
	/** Indices are 16-bit, so no primitive has room for more. */
	static const int	MAX_INDICES = 65535;

	DIPrimitive();
	~DIPrimitive() override;

	/**
	 * Drops the current data and allocates room for the given counts in the
	 * format, with the ranges set to all of it.
	 * @exception GraphicsException when a count is negative or indices exceed MAX_INDICES.
	 */
	void	setFormat( const VertexFormat& vf, int vertices, int indices );

	void	setVertexPositions( int first, const math::float4* data, int count ) override;
	void	setVertexPositionScaleBias( const math::float4& scaleBias ) override;
	void	setVertexTransformedPositions( int first, const math::float4* data, int count ) override;
	void	setVertexNormals( int first, const math::float4* data, int count ) override;
	void	setVertexDiffuseColors( int first, const math::float4* data, int count ) override;
	void	setVertexSpecularColors( int first, const math::float4* data, int count ) override;
	void	setVertexTangents( int first, const math::float4* data, int count ) override;
	void	setVertexBoneWeights( int first, const math::float4* data, int count ) override;
	void	setVertexBoneIndices( int first, const math::float4* data, int count ) override;
	void	setVertexTextureCoordinates( int set, int first, const math::float4* data, int count ) override;
	void	setVertexTextureCoordinateScaleBias( const math::float4& scaleBias ) override;

	/** Converts count packed items of the data format into the data type's storage; nothing when the format lacks the type. */
	void	setVertexData( VertexFormat::DataType dt, int first, const void* data, VertexFormat::DataFormat df, int count ) override;

	/** Copies 1-, 2- or 4-byte indices (keeping the low 16 bits); other sizes copy nothing. */
	void	setIndexData( int first, const void* data, int bytesPerIndex, int count ) override;
	void	setIndices( int first, const int* data, int count ) override;

	/** Renumbers the bone indices to positions in the array of bones actually used. */
	void	packBones() override;
	void	setUsedBones( const unsigned char* bones, int count ) override;

	void	getVertexDataPtr( VertexFormat::DataType dt, unsigned char** data, int* pitch ) override;
	void	getIndexDataPtr( unsigned short** data, int* pitch ) override;

	void	setVertexRangeBegin( int begin ) override;
	void	setVertexRangeEnd( int end ) override;
	void	setIndexRangeBegin( int begin ) override;
	void	setIndexRangeEnd( int end ) override;
	void	setBound( const math::float3& boundMin, const math::float3& boundMax, float radius ) override;

	int		vertexRangeBegin() const override		{return m_vertexRangeBegin;}
	int		vertexRangeEnd() const override			{return m_vertexRangeEnd;}
	int		indexRangeBegin() const override		{return m_indexRangeBegin;}
	int		indexRangeEnd() const override			{return m_indexRangeEnd;}
	const unsigned char*	usedBoneArray() const override	{return m_usedBoneArray;}
	int		usedBones() const override				{return m_usedBones;}
	int		vertices() const override				{return m_vertices;}
	int		indices() const override				{return m_indices;}
	const VertexFormat&	vertexFormat() const override	{return m_format;}

	void	getVertexPositions( int first, math::float4* out, int count ) const override;
	void	getVertexNormals( int first, math::float4* out, int count ) const override;
	void	getVertexDiffuseColors( int first, math::float4* out, int count ) const override;
	void	getVertexSpecularColors( int first, math::float4* out, int count ) const override;
	void	getVertexTangents( int first, math::float4* out, int count ) const override;
	void	getVertexBoneWeights( int first, math::float4* out, int count ) const override;
	void	getVertexBoneIndices( int first, math::float4* out, int count ) const override;
	void	getVertexTextureCoordinates( int set, int first, math::float4* out, int count ) const override;

	/** Reads items as four floats; a data type the format lacks reads as zeros. */
	void	getVertexData( VertexFormat::DataType dt, int first, math::float4* out, int count ) const override;
	void	getIndices( int first, int* out, int count ) const override;

	bool	vertexTextureCoordinateScaleBiasIsIdentity() const override		{return m_texScaleBiasIdentity;}
	const math::float4&	vertexTextureCoordinateScaleBias() const override	{return m_texScaleBias;}
	const math::float4&	vertexPositionScaleBias() const override			{return m_posScaleBias;}
	const math::float3&	boundMin() const override		{return m_boundMin;}
	const math::float3&	boundMax() const override		{return m_boundMax;}
	float	boundRadius() const override				{return m_boundRadius;}

	/** Builds the data block; deallocate comes first. */
	virtual void	allocate( const VertexFormat& vf, int vertices, int indices );

	/** Frees the data block. */
	virtual void	deallocate();

	/** Middle of the box around all vertex positions; (0, 0, 0) without vertices. */
	math::float3	center() const;

	/** Makes triangle t the former triangle order[t]; order is a permutation of the triangles, scratch holds indices() values. */
	void	reorderTriangles( const unsigned short* order, unsigned short* scratch );

	/** Squared distances of the first count triangles' centres from the camera, with order[t] = t. */
	void	getTriangleDistances( const math::float3& camera, const math::float4x4& world,
				const math::float4x4* bones, int boneCount, unsigned short* order, float* distances, int count ) const;

	void	sortBackToFront( const math::float3& camera, const math::float4x4& world, const math::float4x4* bones, int boneCount, SortBuffer& buffer );
	void	sortFrontToBack( const math::float3& camera, const math::float4x4& world, const math::float4x4* bones, int boneCount, SortBuffer& buffer );
	void	sortOutsideIn( SortBuffer& buffer );
	void	sortInsideOut( SortBuffer& buffer );

	/** Whether vertex data is one record per vertex; set by a back end before allocating. */
	void	setInterleaved( bool interleaved )		{m_interleaved = interleaved;}
	bool	interleaved() const						{return m_interleaved;}

	DIPrimitive( const DIPrimitive& ) = delete;
	DIPrimitive& operator=( const DIPrimitive& ) = delete;

private:
	bool			m_interleaved;
	math::float4	m_posScaleBias;
	math::float4	m_texScaleBias;
	math::float3	m_boundMin;
	math::float3	m_boundMax;
	float			m_boundRadius;
	unsigned char*	m_data;
	unsigned char*	m_usedBoneArray;
	int				m_vertices;
	int				m_indices;
	int				m_vertexRangeBegin;
	int				m_vertexRangeEnd;
	int				m_indexRangeBegin;
	int				m_indexRangeEnd;
	VertexFormat	m_format;
	unsigned char	m_usedBones;
	bool			m_texScaleBiasIdentity;

	void	clearUsedBones();
	void	checkItems( const char* what, int first, int count, int room ) const;
	void	sortTriangles( const math::float3& camera, const math::float4x4& world,
				const math::float4x4* bones, int boneCount, SortBuffer& buffer, bool farFirst );
	math::float3	positionOf( int vertex ) const;
};


} // gr


#endif // _GR_DIPRIMITIVE_H
