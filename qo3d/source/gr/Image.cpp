/*
 * The base image reports neither a texture nor a shader.
 */
#include <gr/Image.h>


namespace gr
{


Texture* Image::getTexture() const
{
	return nullptr;
}

Shader* Image::getShader() const
{
	return nullptr;
}


} // gr
