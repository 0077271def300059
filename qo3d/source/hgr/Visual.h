#ifndef _HGR_VISUAL_H
#define _HGR_VISUAL_H


#include <hgr/Node.h>
#include <lang/Array.h>
#include <math/float3.h>


namespace gr {
class Context;
class Shader;}


namespace hgr
{


class Camera;


/**
 * A node that can be drawn. Derived classes render themselves for a camera
 * one shader priority at a time, list the shaders they use and keep their
 * bound up to date. A new visual's bound contains everything.
 *
 * Every visual class that can be instantiated overrides clone: copying a
 * parent copies each child through it.
 */
class Visual :
	public Node
{
public:
	Visual();

	/** Copies the node with its sub-tree, then the bound. */
	Visual( const Visual& other );

	/** Null: the base visual has no copy of its own. */
	Node*	clone() const override;

	/** Draws, for the camera, what of the visual uses shaders of the given priority. */
	virtual void	render( gr::Context* context, Camera* camera, int priority ) = 0;

	/** Appends the shaders the visual uses, keeping what the array held. */
	virtual void	getShaders( lang::Array<gr::Shader*>& shaders ) = 0;

	/** Brings the bound up to date. */
	virtual void	computeBound() = 0;

	const math::float3&	boundBoxMin() const		{return m_boundBoxMin;}
	const math::float3&	boundBoxMax() const		{return m_boundBoxMax;}
	float				boundRadius() const		{return m_boundRadius;}

private:
	int32_t			m_reserved;
	math::float3	m_boundBoxMin;
	math::float3	m_boundBoxMax;
	float			m_boundRadius;
};


} // hgr


#endif // _HGR_VISUAL_H
