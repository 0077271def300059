/*
 * Keeps a composite's entries in insertion order together with a bounding box that is recomputed
 * after every insertion. draw moves the origin by the anchor, using that box, then draws each
 * entry's sprite on its pivot at the entry's offset from the origin.
 */
#include <game/CompoSprite.h>


namespace game
{


CompoSprite::CompoSprite() :
	m_width( 0 ),
	m_height( 0 ),
	m_pivotX( 0 ),
	m_pivotY( 0 )
{
}

CompoSprite::~CompoSprite()
{
}

void CompoSprite::addSprite( int index, const lang::String& spriteName, float x, float y, Sprite* sprite )
{
	Entry entry;
	entry.spriteName = spriteName;
	entry.sprite = sprite;
	entry.x = x;
	entry.y = y;
	m_entries.add( index, entry );
	calculateBounds();
}

void CompoSprite::calculateBounds()
{
	// 64-bit sums: 16-bit offsets and sizes cannot overflow them
	long long minLeft = 2147483647;
	long long minTop = 2147483647;
	long long maxRight = -2147483647LL - 1;
	long long maxBottom = -2147483647LL - 1;
	bool any = false;
	for ( int i = 0 ; i < m_entries.size() ; ++i )
	{
		const Entry& e = m_entries[i];
		if ( !e.sprite )
			continue;
		any = true;
		// Offsets are truncated to int for the bounds, although draw uses them as floats. Example:
		// a 10x8 sprite with pivot (5,4) at offset (20,0) spans 15..25 horizontally and -4..4
		// vertically.
		const long long ex = (int)e.x;
		const long long ey = (int)e.y;
		const Sprite* s = e.sprite;
		const long long left = ex - s->getPivotX();
		const long long top = ey - s->getPivotY();
		const long long right = ex + s->getWidth() - s->getPivotX();
		const long long bottom = ey + s->getHeight() - s->getPivotY();
		minLeft = left < minLeft ? left : minLeft;
		minTop = top < minTop ? top : minTop;
		maxRight = right > maxRight ? right : maxRight;
		maxBottom = bottom > maxBottom ? bottom : maxBottom;
	}
	if ( !any )
	{
		m_width = m_height = m_pivotX = m_pivotY = 0;
		return;
	}
	// The box's left and top edges lie at -pivot from the origin. So minLeft -3 and maxRight 12
	// give width 15 and pivotX 3.
	m_width = (int)( maxRight - minLeft );
	m_height = (int)( maxBottom - minTop );
	m_pivotX = (int)-minLeft;
	m_pivotY = (int)-minTop;
}

void CompoSprite::draw( gr::Context* context, float x, float y, Anchor anchor ) const
{
	switch ( anchor.vertical )
	{
	// TOP moves the origin down by pivotY so that the box's top edge lands on y. BOTTOM moves it
	// up by height - pivotY so that the bottom edge lands on y.
	case Anchor::TOP:		y += (float)m_pivotY; break;
	case Anchor::VCENTER:	y += (float)( m_pivotY - (m_height >> 1) ); break;
	case Anchor::BOTTOM:	y += (float)( m_pivotY - m_height ); break;
	default:				break;
	}
	switch ( anchor.horizontal )
	{
	case Anchor::LEFT:		x += (float)m_pivotX; break;
	case Anchor::HCENTER:	x += (float)( m_pivotX - (m_width >> 1) ); break;
	case Anchor::RIGHT:		x += (float)( m_pivotX - m_width ); break;
	default:				break;
	}

	const Anchor onPivot = {Anchor::VPIVOT, Anchor::HPIVOT};
	for ( int i = 0 ; i < m_entries.size() ; ++i )
	{
		const Entry& e = m_entries[i];
		if ( e.sprite )
			e.sprite->draw( context, x + e.x, y + e.y, onPivot );
	}
}


} // game
