/*
 * Gives fixed answers for the Shader operations this back end leaves empty. Locking and techniques
 * do nothing, every technique is reported as present, getters return null or zeros, and enabled is
 * always true.
 */
#include "EGL_Shader.h"
#include <math/float4x4.h>
#include <string.h>


namespace gr
{


EGL_Shader::EGL_Shader()
{
}

void EGL_Shader::lock( LockType )									{}
void EGL_Shader::unlock()											{}
void EGL_Shader::setTechnique( const char* )						{}
bool EGL_Shader::hasTechnique( const char* )						{return true;}
void EGL_Shader::setMatrix( const char*, const math::float4x4& )	{}
void EGL_Shader::setMatrixArray( ParamType, math::float4x4**, int )	{}
BaseTexture* EGL_Shader::getTexture( const char* )					{return nullptr;}
float EGL_Shader::getFloat( const char* )							{return 0.f;}
bool EGL_Shader::enabled() const									{return true;}

math::float4x4 EGL_Shader::getMatrix( const char* )
{
	return math::float4x4( 0.f );
}

math::float4 EGL_Shader::getVector( const char* )
{
	return math::float4( 0, 0, 0, 0 );
}

void EGL_Shader::setTexture( ParamType param, BaseTexture* texture )
{
	// The ParamType setters turn the parameter into its name and forward to the name-based
	// overloads that subclasses override.
	setTexture( Shader::toString(param), texture );
}

void EGL_Shader::setFloat( ParamType param, float value )
{
	setFloat( Shader::toString(param), value );
}


} // gr
