#ifndef _GR_HALFFLOAT_H
#define _GR_HALFFLOAT_H


#include <cstdint>


namespace gr
{


/** Widens an IEEE 754 half-precision value, subnormals, infinities and NaNs included. */
float		halfToFloat( uint16_t h );

/** Narrows to IEEE 754 half precision, rounding to nearest even; too large values become infinity. */
uint16_t	floatToHalf( float f );


} // gr


#endif // _GR_HALFFLOAT_H
