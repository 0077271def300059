/*
 * Decodes 16-bit values from a stream packed with a canonical Huffman code. readTree checks every
 * length and size against the stream before the node pool is allocated, then reads the leaves into
 * that pool. assignCodes sorts the leaves and gives each its canonical code with the bits
 * reversed. buildTree hangs the leaves from a new root by those codes, taking inner nodes from the
 * same pool. decompress walks the tree one bit at a time and writes a value at each leaf. The tree
 * is held only as pointers into m_pool, so the pool must not be resized while the tree is in use.
 */
#include <lang/Huffman16.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>
#include <algorithm>


namespace lang
{


// Largest level-count array and node pool met so far, for the trace only.
static int s_maxLevelCounts = 0;
static int s_maxAllocNodes = 0;


[[noreturn]] static void throwCorrupted( const Format& msg )
{
	throwError( Exception(msg) );
}

// Low byte first, so bytes 0x34 0x12 give 0x1234. The result is always 0..65535, so a leaf value
// never equals the -1 that marks inner nodes.
static int readUInt16LE( const unsigned char* p )
{
	return p[0] + (p[1] << 8);
}

static int readInt32LE( const unsigned char* p )
{
	// The bytes are joined as unsigned so that the top byte can reach bit 31 without a signed
	// shift. The cast back makes a set top bit negative, and decompress reads that as no bits.
	return (int)( (unsigned)p[0] | ((unsigned)p[1] << 8) | ((unsigned)p[2] << 16) | ((unsigned)p[3] << 24) );
}

/** The lowest bits of code, bit j moved to bit bits-1-j: the first bit sent lands in bit 0. */
static int reverseBits( long long code, int bits )
{
	int reversed = 0;
	// With bits 3, code 0b110 becomes 0b011.
	for ( int j = 0 ; j < bits ; ++j )
		if ( (code >> j) & 1 )
			reversed |= 1 << (bits - 1 - j);
	return reversed;
}

/** Smallest power of two not below n. */
static int powerOfTwoAtLeast( int n )
{
	int p = 1;
	while ( p < n )
		p <<= 1;
	return p;
}


Huffman16::HuffmanNode16::HuffmanNode16() :
	zero( nullptr ),
	one( nullptr ),
	parent( nullptr ),
	value( -1 ),
	code( -1 ),
	level( 0 ),
	height( 0 ),
	sortKey( 0 )
{
}


Huffman16::Huffman16() :
	m_root( nullptr ),
	m_used( 0 )
{
}

Huffman16::~Huffman16()
{
}

void Huffman16::clear()
{
	m_root = nullptr;
	m_symbols.resize( 0 );
	m_levelCounts.resize( 0 );
	m_pool.resize( 0 );
	m_used = 0;
}

Huffman16::HuffmanNode16* Huffman16::newNode()
{
	// only a code with gaps needs more inner nodes than its leaves
	if ( m_used >= m_pool.size() )
		throwCorrupted( Format("Huffman16 code description needs more tree nodes than its {0} symbols allow", m_symbols.size()) );
	return &m_pool[m_used++];
}

int Huffman16::readTree( const unsigned char* stream, int size )
{
	clear();
	if ( size < 1 )
		throwCorrupted( Format("Huffman16 stream of {0} bytes ends inside its code description", size) );

	// Layout: one byte holding the entry count, then a length byte and a little-endian count for
	// each entry, then two bytes for each listed symbol.
	const int entries = stream[0];
	// Sizes are summed in 64 bits, so a huge total can only fail the size check and never wraps.
	long long bytes = 1 + 3LL * entries;
	if ( bytes > size )
		throwCorrupted( Format("Huffman16 stream of {0} bytes ends inside its code description", size) );

	int total = 0;
	for ( int k = 0 ; k < entries ; ++k )
	{
		const int length = stream[1 + 3*k];
		const int count = readUInt16LE( stream + 2 + 3*k );
		if ( count > 0 && length > MAX_CODE_LENGTH )
			throwCorrupted( Format("Huffman16 code length {0} exceeds the longest supported ({1})", length, MAX_CODE_LENGTH) );
		if ( m_levelCounts.size() <= length )
			m_levelCounts.resize( length + 1, 0 );
		// a length listed twice groups by its last count, while every count takes stream bytes
		m_levelCounts[length] = count;
		total += count;
	}
	if ( total > MAX_SYMBOLS )
		throwCorrupted( Format("Huffman16 code description lists {0} symbols, more than {1}", total, MAX_SYMBOLS) );
	bytes += 2LL * total;
	if ( bytes > size )
		throwCorrupted( Format("Huffman16 stream of {0} bytes ends inside its code description", size) );

	// Leaves take total slots, and the root and inner nodes take the rest. A total of 5 gives 2*8
	// = 16 slots; one symbol or none gets 2 slots, room for the root and a leaf.
	const int nodes = total < 2 ? 2 : 2 * powerOfTwoAtLeast( total );
	m_pool.resize( nodes );
	if ( m_levelCounts.size() > s_maxLevelCounts )
	{
		s_maxLevelCounts = m_levelCounts.size();
		Debug::printf( "maxlevelcounts = %d\n", s_maxLevelCounts );
	}
	if ( nodes > s_maxAllocNodes )
	{
		s_maxAllocNodes = nodes;
		Debug::printf( "maxallocnodes = %d\n", s_maxAllocNodes );
	}

	const unsigned char* values = stream + 1 + 3 * entries;
	// Leaves are read shortest length first, in stream order within each length. m_symbols keeps
	// pointers into m_pool, which is not resized again before clear.
	for ( int length = 0 ; length < m_levelCounts.size() ; ++length )
	{
		for ( int i = 0 ; i < m_levelCounts[length] ; ++i )
		{
			HuffmanNode16* leaf = newNode();
			leaf->value = readUInt16LE( values );
			leaf->level = length;
			values += 2;
			m_symbols.add( leaf );
		}
	}

	assignCodes( m_symbols );
	buildTree();
	return (int)bytes;
}

void Huffman16::assignCodes( Array<HuffmanNode16*>& leaves )
{
	// level*65536+value orders by length, then by value. Since level is at most 31, the key stays
	// below 2^21.
	for ( HuffmanNode16* leaf : leaves )
		leaf->sortKey = leaf->level * 65536 + leaf->value;
	std::sort( leaves.begin(), leaves.end(), HuffmanNodeSorter16() );
	getLevelCounts( leaves, m_levelCounts );

	// at most 65536 increments and 31 bits of shifts: the running code stays far inside 64 bits
	long long code = -1;
	for ( int i = 0 ; i < leaves.size() ; ++i )
	{
		HuffmanNode16* leaf = leaves[i];
		// Canonical codes: each leaf takes the next value, shifted left when the length grows.
		// Lengths 1, 2, 2 give 0, 10 and 11; reversed, the stored codes are 0, 1 and 3.
		++code;
		if ( i > 0 && leaf->level > leaves[i-1]->level )
			code <<= leaf->level - leaves[i-1]->level;
		leaf->code = leaf->level == 0 ? 0 : reverseBits( code, leaf->level );
	}
}

int Huffman16::getLevelCounts( Array<HuffmanNode16*>& leaves, Array<int>& counts )
{
	counts.resize( 0 );
	for ( const HuffmanNode16* leaf : leaves )
	{
		if ( counts.size() <= leaf->level )
			counts.resize( leaf->level + 1, 0 );
		++counts[leaf->level];
	}

	int used = 0;
	for ( int count : counts )
		if ( count > 0 )
			++used;
	return used;
}

void Huffman16::placeLeaf( HuffmanNode16* leaf )
{
	// Bit b of the reversed code picks the branch at depth b, so the first bit sent chooses the
	// branch under the root.
	HuffmanNode16* node = m_root;
	for ( int b = 0 ; b < leaf->level ; ++b )
	{
		// an over-full code makes two leaves share a path, or one leaf's path run through another
		if ( node->isLeaf() )
			throwCorrupted( Format("Huffman16 code is not a prefix code") );

		HuffmanNode16*& branch = ((leaf->code >> b) & 1) ? node->one : node->zero;
		const bool last = b == leaf->level - 1;
		if ( last )
		{
			if ( branch )
				throwCorrupted( Format("Huffman16 code is not a prefix code") );
			branch = leaf;
		}
		else if ( !branch )
		{
			branch = newNode();
		}
		node = branch;
	}
}

void Huffman16::buildTree()
{
	m_root = newNode();
	for ( HuffmanNode16* leaf : m_symbols )
	{
		// Sorting puts a length-0 leaf first. The loop stops there, so no other leaf is placed
		// after it.
		if ( leaf->level == 0 )
		{
			// a code of one symbol: every 0 bit stands for it
			m_root->zero = leaf;
			leaf->level = 1;
			leaf->parent = m_root;
			break;
		}
		placeLeaf( leaf );
	}

	m_root->height = 1 + std::max( getDepth(m_root->zero), getDepth(m_root->one) );
	m_root->level = 0;
	if ( m_root->zero )
	{
		m_root->zero->parent = m_root;
		updateDepth( m_root->zero, 1 );
	}
	if ( m_root->one )
	{
		m_root->one->parent = m_root;
		updateDepth( m_root->one, 1 );
	}
}

int Huffman16::getDepth( const HuffmanNode16* node )
{
	if ( !node )
		return 0;
	return 1 + std::max( getDepth(node->zero), getDepth(node->one) );
}

void Huffman16::updateDepth( HuffmanNode16* node, int level )
{
	node->level = level;
	node->height = getDepth( node );
	if ( node->zero )
	{
		node->zero->parent = node;
		updateDepth( node->zero, level + 1 );
	}
	if ( node->one )
	{
		node->one->parent = node;
		updateDepth( node->one, level + 1 );
	}
}

int Huffman16::decompress( const unsigned char* stream, int size, unsigned short* out, int count )
{
	const int start = readTree( stream, size );
	if ( size - start < 4 )
		throwCorrupted( Format("Huffman16 stream of {0} bytes ends before its bit count", size) );

	const int bitCount = readInt32LE( stream + start );
	// A zero or negative bit count (top byte 0x80 or more) decodes nothing and leaves out
	// untouched.
	if ( bitCount <= 0 )
		return 0;
	const unsigned char* bits = stream + start + 4;
	if ( ((long long)bitCount + 7) / 8 > size - start - 4 )
		throwCorrupted( Format("Huffman16 stream of {0} bytes ends inside its {1} packed bits", size, bitCount) );

	int written = 0;
	const HuffmanNode16* node = m_root;
	for ( int i = 0 ; i < bitCount ; ++i )
	{
		// Bit i is bit i&7 of byte i>>3, lowest bit first: bit 10 is bit 2 of byte 1.
		node = ((bits[i >> 3] >> (i & 7)) & 1) ? node->one : node->zero;
		// This is reached by a 1 bit under a one-symbol code, or by a branch that an incomplete
		// code left empty.
		if ( !node )
			throwCorrupted( Format("Huffman16 bits at position {0} lead to no code", i) );
		if ( node->isLeaf() )
		{
			if ( written >= count )
				throwCorrupted( Format("Huffman16 stream holds more than {0} values", count) );
			out[written++] = (unsigned short)node->value;
			node = m_root;
		}
	}
	// the bits of a code cut short by the bit count give nothing
	return written;
}


} // lang
