/*
 * Holds the camera's constructor, which only fills in default member values.
 */
#include <hgr/Camera.h>


namespace hgr
{


Camera::Camera() :
	m_front( 1.0f ),
	m_worldTm( 1.0f ),
	m_viewTm( 1.0f )
{
}


} // hgr
