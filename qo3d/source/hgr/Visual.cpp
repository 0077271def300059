#include <hgr/Visual.h>


namespace hgr
{


// 1e10 is exact in single precision, so the box compares equal to what was set
static const float UNBOUNDED = 1e10f;


Visual::Visual() :
	m_reserved( 0 ),
	m_boundBoxMin( -UNBOUNDED, -UNBOUNDED, -UNBOUNDED ),
	m_boundBoxMax( UNBOUNDED, UNBOUNDED, UNBOUNDED ),
	m_boundRadius( UNBOUNDED )
{
	setClassId( NODE_VISUAL );
	setEnabled( true );
}

Visual::Visual( const Visual& other ) :
	Node( other ),
	m_reserved( other.m_reserved ),
	m_boundBoxMin( other.m_boundBoxMin ),
	m_boundBoxMax( other.m_boundBoxMax ),
	m_boundRadius( other.m_boundRadius )
{
}

Node* Visual::clone() const
{
	return nullptr;
}


} // hgr
