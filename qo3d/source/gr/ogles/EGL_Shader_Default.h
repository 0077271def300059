#ifndef _GR_EGL_SHADER_DEFAULT_H
#define _GR_EGL_SHADER_DEFAULT_H


#include "EGL_Shader.h"
#include <gr/BaseTexture.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>
#include <math/float4.h>


namespace gr
{


class EGL_Context;


/**
 * A named set of fixed-function render state: a flag word that switches
 * constant colour, lighting, texturing, depth testing and culling, a pair of
 * blend factors, up to two textures, one light, three material colours, a
 * line width and a scale-bias for vertex positions. beginPass sets it all
 * through the GL state cache. Clones share flags, blend factors, sort and
 * priority with their template.
 */
class EGL_Shader_Default :
	public EGL_Shader
{
public:
	enum Flags
	{
		FLAG_CONSTANT_COLOR	= 0x1000,
		FLAG_LIGHTING		= 0x2000,
		FLAG_TEXTURE		= 0x4000,
		FLAG_NO_DEPTH		= 0x8000,
		FLAG_NO_CULLING		= 0x10000,
	};

	/** State shared by a template and all its clones. */
	class Shared :
		public lang::Object
	{
	public:
		EGL_Context*	context;
		int				flags;
		int				priority;
		int				blendSrc;
		int				blendDst;
		SortType		sort;
	};

	EGL_Shader_Default( EGL_Context* context, const lang::String& name, int flags );
	~EGL_Shader_Default() override;

	Shader*	clone() const override;
	void	setTexture( const char* name, BaseTexture* texture ) override;
	void	setMatrix( ParamType param, const math::float4x4& tm ) override;
	void	setVector( ParamType param, const math::float4& value ) override;
	void	setVector( const char* name, const math::float4& value ) override;
	void	setFloat( const char* name, float value ) override;
	int		begin() override;
	void	beginPass( int pass ) override;
	void	endPass() override;
	void	end() override;
	void	setName( const lang::String& name ) override;
	void	setSort( SortType sort ) override;
	int		priority() const override;
	SortType	sort() const override;
	const lang::String&	name() const override;

	/** The flag word shared with the template. */
	virtual int	flags() const;

	/** Sets the blend factors of the template and all its clones; GL_ONE, GL_ZERO is no blending. */
	void	setBlend( int src, int dst );

	BaseTexture*	baseTexture() const		{return m_baseTexture;}
	BaseTexture*	secondTexture() const	{return m_secondTexture;}
	const math::float4&	lightPosition() const	{return m_lightPos;}
	float			lineWidth() const		{return m_lineWidth;}

	using EGL_Shader::setTexture;
	using EGL_Shader::setMatrix;
	using EGL_Shader::setFloat;

private:
	lang::Ptr<Shared>		m_shared;
	// The textures are held so that one released while still set cannot be bound after it is freed.
	lang::Ptr<BaseTexture>	m_baseTexture;
	lang::Ptr<BaseTexture>	m_secondTexture;
	math::float4			m_lightPos;
	math::float4			m_lightColor;
	math::float4			m_ambient;
	math::float4			m_diffuse;
	math::float4			m_specular;
	math::float4			m_scaleBias;
	float					m_lineWidth;
	lang::String			m_name;

	EGL_Shader_Default( const EGL_Shader_Default& other );
	EGL_Shader_Default& operator=( const EGL_Shader_Default& ) = delete;

	void	setColor() const;
	void	setTextureUnit( int unit, BaseTexture* texture ) const;
	void	setDepth() const;
	void	setLighting() const;
};


/** Registers the twelve built-in shader templates in the context. */
void	createShaders( EGL_Context* context );


} // gr


#endif // _GR_EGL_SHADER_DEFAULT_H
