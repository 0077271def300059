#include <hgr/Node.h>
#include <lang/Debug.h>


namespace hgr
{


Node::Node() :
	m_tm( 1.0f ),
	m_flags( NODE_ENABLED ),
	m_id( -1 ),
	m_parent( nullptr ),
	m_previous( nullptr ),
	m_reserved{0, 0}
{
}

Node::Node( const Node& other ) :
	lang::Object(),
	m_tm( other.m_tm ),
	m_flags( other.m_flags ),
	m_id( other.m_id ),
	m_parent( nullptr ),
	m_previous( nullptr ),
	m_name( other.m_name ),
	m_reserved{0, 0}
{
	// linkTo puts each copy at the head, so walking the source backwards
	// keeps the children in their order
	try
	{
		for ( Node* child = other.lastChild() ; child ; child = child->m_previous )
		{
			lang::Ptr<Node> copy = child->clone();
			copy->linkTo( this );
		}
	}
	catch ( ... )
	{
		// No destructor runs for a half-built node: the children copied so far
		// are let go through unlink here, while their back links still point to
		// a whole list, rather than by the members' destruction.
		releaseChildren();
		throw;
	}
}

Node::~Node()
{
	unlink();
	releaseChildren();
}

void Node::releaseChildren()
{
	while ( m_child )
		m_child->unlink();
}

Node* Node::clone() const
{
	return new Node( *this );
}

void Node::setClassId( NodeClassId id )
{
	m_flags = uint16_t( (m_flags & ~NODE_CLASS) | (id & NODE_CLASS) );
}

void Node::setEnabled( bool enabled )
{
	if ( enabled )
		m_flags |= NODE_ENABLED;
	else
		m_flags &= ~NODE_ENABLED;
}

void Node::linkTo( Node* parent )
{
	lang::Ptr<Node> self = this;
	unlink();

	m_next = parent->m_child;
	if ( m_next )
		m_next->m_previous = this;
	m_parent = parent;
	parent->m_child = this;
}

void Node::unlink()
{
	if ( !m_parent )
		return;

	lang::Ptr<Node> self = this;
	if ( m_parent->m_child == this )
	{
		m_parent->m_child = m_next;
		if ( m_next )
			m_next->m_previous = nullptr;
	}
	else
	{
		m_previous->m_next = m_next;
		if ( m_next )
			m_next->m_previous = m_previous;
	}
	m_parent = nullptr;
	m_next = nullptr;
	m_previous = nullptr;
}

Node* Node::lastChild() const
{
	Node* child = m_child;
	while ( child && child->m_next )
		child = child->m_next;
	return child;
}

int Node::depth() const
{
	int n = 0;
	for ( Node* node = m_parent ; node ; node = node->m_parent )
		++n;
	return n;
}

void Node::printHierarchy() const
{
	// the indentation buffer holds 63 levels; deeper nodes print at that depth
	const int MAX_INDENT = 63 * 4;
	char indent[MAX_INDENT + 1];

	lang::Debug::printf( "---------------------------------------------------------\n" );
	const Node* node = this;
	int level = depth();
	while ( node )
	{
		int blanks = level * 4 < MAX_INDENT ? level * 4 : MAX_INDENT;
		for ( int i = 0 ; i < blanks ; ++i )
			indent[i] = ' ';
		indent[blanks] = 0;
		lang::Debug::printf( "%s%s\n", indent, node->m_name.c_str() );

		// depth-first pre-order that never climbs above the starting node
		if ( node->m_child )
		{
			node = node->m_child;
			++level;
			continue;
		}
		while ( node != this && !node->m_next )
		{
			node = node->m_parent;
			--level;
		}
		node = node == this ? nullptr : node->m_next.ptr();
	}
}


} // hgr
