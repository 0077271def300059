#ifndef _LANG_MATH_H
#define _LANG_MATH_H


namespace lang
{


/** Constants shared by the math code, in single precision. */
class Math
{
public:
	/** Pi rounded to single precision (3.14159274). */
	static constexpr float	PI = 3.14159265358979323846f;
};


} // lang


#endif // _LANG_MATH_H
