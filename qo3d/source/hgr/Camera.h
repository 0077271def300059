#ifndef _HGR_CAMERA_H
#define _HGR_CAMERA_H


#include <lang/Object.h>
#include <math/float3x4.h>


namespace hgr
{


/**
 * The viewpoint visuals are drawn for: the distance of its front plane, its
 * placement in the world (columns 0 to 2 are its right, up and forward axes
 * in world space) and the transform from world space into camera space.
 * Whoever moves the camera keeps the two transforms consistent.
 */
class Camera :
	public lang::Object
{
public:
	/** Front plane at 1, both transforms the identity. */
	Camera();

	float	front() const								{return m_front;}

	const math::float3x4&	worldTransform() const		{return m_worldTm;}
	const math::float3x4&	viewTransform() const		{return m_viewTm;}

	void	setFront( float front )						{m_front = front;}
	void	setWorldTransform( const math::float3x4& tm )	{m_worldTm = tm;}
	void	setViewTransform( const math::float3x4& tm )	{m_viewTm = tm;}

private:
	float			m_front;
	math::float3x4	m_worldTm;
	math::float3x4	m_viewTm;
};


} // hgr


#endif // _HGR_CAMERA_H
