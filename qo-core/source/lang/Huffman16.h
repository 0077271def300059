#ifndef _LANG_HUFFMAN16_H
#define _LANG_HUFFMAN16_H


#include <lang/Array.h>


namespace lang
{


/**
 * Decoder of 16-bit values packed with a canonical Huffman code. A packed
 * stream holds its code description (symbols per code length and the
 * symbols themselves), a bit count and the bits, each code sent most
 * significant bit first, bytes read from their lowest bit up.
 *
 * Limits, checked before anything is allocated or walked: codes are at most
 * MAX_CODE_LENGTH bits, a description lists at most MAX_SYMBOLS symbols, and
 * every byte read must lie inside the stream. A stream that breaks one of them,
 * whose code is not a proper prefix code, whose bits end inside a code or lead
 * nowhere, or that holds more values than the output has room for, is refused
 * with lang::Exception.
 */
class Huffman16
{
public:
	enum
	{
		/** Longest code: codes are kept in a signed 32-bit int. */
		MAX_CODE_LENGTH	= 31,
		/** One leaf per 16-bit value. */
		MAX_SYMBOLS		= 65536,
	};

	/** One node of the decoding tree; leaves carry a value, inner nodes -1. */
	class HuffmanNode16
	{
	public:
		HuffmanNode16*	zero;
		HuffmanNode16*	one;
		HuffmanNode16*	parent;
		int				value;
		int				code;
		int				level;
		int				height;
		int				sortKey;

		HuffmanNode16();

		bool	isLeaf() const		{return value != -1;}
	};

	/** Orders leaves by code length, then by value. */
	class HuffmanNodeSorter16
	{
	public:
		bool operator()( const HuffmanNode16* a, const HuffmanNode16* b ) const	{return a->sortKey < b->sortKey;}
	};

	/** No code description yet. */
	Huffman16();

	~Huffman16();

	/**
	 * Reads the code description at the start of the stream, then decodes its
	 * packed bits into out, which holds count values.
	 * @return Number of values written.
	 * @exception Exception when the stream is malformed (see the class comment).
	 */
	int		decompress( const unsigned char* stream, int size, unsigned short* out, int count );

	/**
	 * Builds the decoding tree from the code description at the start of the
	 * stream, discarding the previous one.
	 * @return Bytes of the description.
	 * @exception Exception when the description is malformed.
	 */
	int		readTree( const unsigned char* stream, int size );

	/** Sorts the leaves by code length and value and gives each its canonical code, bits reversed. */
	void	assignCodes( Array<HuffmanNode16*>& leaves );

	/** Counts leaves per level into counts (grown with zeros up to the deepest); returns levels in use. */
	static int	getLevelCounts( Array<HuffmanNode16*>& leaves, Array<int>& counts );

	/** Height of the subtree under node; 0 for none. */
	static int	getDepth( const HuffmanNode16* node );

	/** Gives node its level and height, links its branches back to it and updates them one level down. */
	static void	updateDepth( HuffmanNode16* node, int level );

private:
	Array<HuffmanNode16*>	m_symbols;
	HuffmanNode16*			m_root;
	Array<int>				m_levelCounts;
	Array<HuffmanNode16>	m_pool;
	int						m_used;

	void			clear();
	HuffmanNode16*	newNode();
	void			placeLeaf( HuffmanNode16* leaf );
	void			buildTree();

	Huffman16( const Huffman16& ) = delete;
	Huffman16& operator=( const Huffman16& ) = delete;
};


} // lang


#endif // _LANG_HUFFMAN16_H
