#ifndef _HGR_NODE_H
#define _HGR_NODE_H


#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float3x4.h>
#include <stdint.h>


namespace hgr
{


/**
 * Scene-graph node: a transform, a flags word (enabled bit and class id),
 * a name and an ordered list of children. A parent owns its children through
 * the chain of counted references first child -> next sibling -> ...; the
 * parent and previous-sibling links are plain back links.
 *
 * Callers never link a node under itself or one of its descendants: the
 * walks of destruction and printHierarchy would not end.
 */
class Node :
	public lang::Object
{
public:
	/** Class ids, already shifted into bits 4 to 8 of the flags. */
	enum NodeClassId
	{
		NODE_OTHER			= 0x00,
		NODE_VISUAL			= 0x80,
		NODE_PARTICLESYSTEM	= 0x90,
	};

	/** Identity transform, enabled, class id 0, no links, empty name. */
	Node();

	/**
	 * Deep copy of the node and its sub-tree, not linked to any parent. When a
	 * child's copy throws, the copies made so far are destroyed and the
	 * exception passes on.
	 */
	Node( const Node& other );

	/** Unlinks the node and lets go of every child. */
	~Node() override;

	/** A new unlinked copy of this node and its sub-tree. */
	virtual Node*	clone() const;

	/** Writes the names of the sub-tree, indented by depth, to the debug trace. */
	virtual void	printHierarchy() const;

	/** Replaces the class id; the id must lie within bits 4 to 8. */
	void	setClassId( NodeClassId id );

	void	setEnabled( bool enabled );

	/** Makes this node the first child of parent, taking it from any former parent. */
	void	linkTo( Node* parent );

	/** Takes the node out of its parent's list; destroys it when the list held its last reference. */
	void	unlink();

	void	setName( const lang::String& name )				{m_name = name;}
	void	setTransform( const math::float3x4& transform )	{m_tm = transform;}

	const lang::String&		name() const				{return m_name;}
	const math::float3x4&	transform() const			{return m_tm;}
	unsigned				flags() const				{return m_flags;}
	bool					enabled() const				{return (m_flags & NODE_ENABLED) != 0;}
	NodeClassId				classId() const				{return NodeClassId(m_flags & NODE_CLASS);}
	Node*					parent() const				{return m_parent;}
	Node*					firstChild() const			{return m_child;}
	Node*					nextSibling() const			{return m_next;}
	Node*					previousSibling() const		{return m_previous;}

	Node& operator=( const Node& ) = delete;

private:
	enum
	{
		NODE_ENABLED	= 0x001,
		NODE_CLASS		= 0x1F0,
	};

	math::float3x4		m_tm;
	uint16_t			m_flags;
	int16_t				m_id;
	Node*				m_parent;
	lang::Ptr<Node>		m_child;
	lang::Ptr<Node>		m_next;
	Node*				m_previous;
	lang::String		m_name;
	/** Part of the node's layout: zero for a new node and in a copy, read by nothing. */
	[[maybe_unused]] int32_t	m_reserved[2];

	Node*	lastChild() const;
	void	releaseChildren();
	int		depth() const;
};


} // hgr


#endif // _HGR_NODE_H
