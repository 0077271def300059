/*
 * Declares EGL_Shader, the base of this back end's shaders, which gives fixed values for the
 * unsupported Shader operations. The using declarations bring the base class's other setTexture,
 * setMatrix and setFloat overloads back into scope; without them, declaring one overload here
 * would hide the rest from callers.
 */
#ifndef _GR_EGL_SHADER_H
#define _GR_EGL_SHADER_H


#include <gr/Shader.h>


namespace gr
{


/** The fixed answers of the shader operations this back end does not support. */
class EGL_Shader :
	public Shader
{
public:
	EGL_Shader();

	void	lock( LockType lock ) override;
	void	unlock() override;
	void	setTechnique( const char* name ) override;
	bool	hasTechnique( const char* name ) override;
	void	setTexture( ParamType param, BaseTexture* texture ) override;
	void	setMatrix( const char* name, const math::float4x4& tm ) override;
	void	setMatrixArray( ParamType param, math::float4x4** matrices, int count ) override;
	void	setFloat( ParamType param, float value ) override;
	BaseTexture*	getTexture( const char* name ) override;
	math::float4x4	getMatrix( const char* name ) override;
	math::float4	getVector( const char* name ) override;
	float	getFloat( const char* name ) override;
	bool	enabled() const override;

	using Shader::setTexture;
	using Shader::setMatrix;
	using Shader::setFloat;
};


} // gr


#endif // _GR_EGL_SHADER_H
