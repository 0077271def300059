#ifndef _GR_VERTEXFORMAT_H
#define _GR_VERTEXFORMAT_H


#include <math/float4.h>


namespace gr
{


/**
 * Layout of one vertex: which kinds of vertex data it holds and the storage
 * form of each. Kinds are laid out in code order, each rounded up to alignEach.
 */
class VertexFormat
{
public:
	enum DataType : int
	{
		DT_POSITION,
		DT_POSITIONT,
		DT_BONEWEIGHT,
		DT_BONEINDEX,
		DT_NORMAL,
		DT_DIFFUSE,
		DT_SPECULAR,
		DT_TEX0,
		DT_TEX1,
		DT_TEX2,
		DT_TEX3,
		DT_TANGENT,
		/** Number of data types. */
		DT_SIZE
	};

	enum DataFormat : int
	{
		DF_NONE,
		DF_S_32,
		DF_S_16,
		DF_S_8,
		DF_V2_32,
		DF_V2_16,
		DF_V2_8,
		DF_V3_32,
		DF_V3_16,
		DF_V3_8,
		DF_V4_32,
		DF_V4_16,
		DF_V4_8,
		/** Four values in one 16-bit word: bits 0-4, 5-9, 10-14 and bit 15. */
		DF_V4_5,
		DF_V2_16F,
		DF_V3_16F,
		DF_V4_16F,
		/** Number of data formats. */
		DF_SIZE
	};

	VertexFormat();

	void	addPosition( DataFormat df = DF_V3_32 )				{setDataFormat( DT_POSITION, df );}
	void	addTransformedPosition( DataFormat df = DF_V4_32 )	{setDataFormat( DT_POSITIONT, df );}
	void	addDiffuse( DataFormat df = DF_V4_8 )				{setDataFormat( DT_DIFFUSE, df );}

	/** Takes the first free texture coordinate set; with all four taken nothing changes. */
	void	addTextureCoordinate( DataFormat df = DF_V2_32 );

	DataFormat	getDataFormat( DataType dt ) const;

	void	setAlignEach( int align )		{m_alignEach = (unsigned char)align;}
	int		alignEach() const				{return m_alignEach;}

	/** Bytes of one vertex. */
	int		vertexSize() const;

	/** Compares the data formats only; alignments do not count. */
	bool	operator==( const VertexFormat& other ) const;
	bool	operator!=( const VertexFormat& other ) const	{return !(*this == other);}

	/** Bytes of one item of the form; 0 for DF_NONE and unknown codes. */
	static int	getDataSize( DataFormat df );
	static int	getDataSizeAligned( DataFormat df, int alignment );

	/** Components of the form; 0 for DF_NONE and unknown codes. */
	static int	getDataDim( DataFormat df );

	/** Reads one item; integers are signed and unscaled, missing components 0. */
	static void	getData( DataFormat df, const void* src, math::float4* out );

	/** Writes one item; integer forms truncate toward zero and keep the low bits. */
	static void	setData( DataFormat df, void* dst, const math::float4& v );

	/** Converts count items between forms; pitches are the byte steps between items. */
	static void	copyData( void* dst, int dstPitch, DataFormat dstFormat,
					const void* src, int srcPitch, DataFormat srcFormat, int count );

private:
	unsigned char	m_formats[DT_SIZE/2];
	unsigned char	m_vertexAlign;
	unsigned char	m_alignEach;

	void	setDataFormat( DataType dt, DataFormat df );
};


} // gr


#endif // _GR_VERTEXFORMAT_H
