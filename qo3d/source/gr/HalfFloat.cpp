/*
 * Converts between 32-bit floats and 16-bit half floats by moving the sign, exponent and mantissa
 * bit fields, reinterpreting the bits through memcpy.
 */
#include <gr/HalfFloat.h>
#include <cstring>


namespace gr
{


float halfToFloat( uint16_t h )
{
	const uint32_t sign = uint32_t(h & 0x8000) << 16;
	const uint32_t exp = (h >> 10) & 0x1F;
	uint32_t mant = h & 0x3FF;
	uint32_t bits;
	if ( exp == 0x1F )
	{
		bits = sign | 0x7F800000 | (mant << 13);
	}
	else if ( exp != 0 )
	{
		// Rebiases the exponent from 15 to 127; for example, h 0x3C00 has exponent 15 and becomes
		// 1.0.
		bits = sign | ((exp + 112) << 23) | (mant << 13);
	}
	else if ( mant == 0 )
	{
		bits = sign;
	}
	else
	{
		// subnormal half: shift the mantissa up until its leading one becomes implicit
		int e = 113;
		while ( !(mant & 0x400) )
		{
			mant <<= 1;
			--e;
		}
		bits = sign | (uint32_t(e) << 23) | ((mant & 0x3FF) << 13);
	}
	float f;
	std::memcpy( &f, &bits, sizeof(f) );
	return f;
}

uint16_t floatToHalf( float f )
{
	uint32_t bits;
	std::memcpy( &bits, &f, sizeof(bits) );
	const uint16_t sign = uint16_t( (bits >> 16) & 0x8000 );
	const uint32_t exp = (bits >> 23) & 0xFF;
	const uint32_t mant = bits & 0x7FFFFF;

	// A NaN keeps a mantissa bit set so it does not turn into infinity.
	if ( exp == 0xFF )
		return uint16_t( sign | 0x7C00 | (mant ? 0x200 | (mant >> 13) : 0) );

	const int e = int(exp) - 127 + 15;
	if ( e >= 0x1F )
		return uint16_t( sign | 0x7C00 );

	uint32_t m;
	int shift;
	if ( e <= 0 )
	{
		if ( e < -10 )
			return sign;
		m = mant | 0x800000;
		shift = 14 - e;
	}
	else
	{
		m = mant;
		shift = 13;
	}
	uint32_t half = m >> shift;
	const uint32_t rest = m & ((1u << shift) - 1);
	const uint32_t halfway = 1u << (shift - 1);
	// Rounds to nearest even: a remainder above half the dropped range rounds up, and an exact
	// half rounds up only when the kept mantissa is odd.
	if ( rest > halfway || (rest == halfway && (half & 1)) )
		++half;
	// a carry out of the mantissa moves into the exponent, as it should
	if ( e > 0 )
		return uint16_t( sign | ((uint32_t(e) << 10) + half) );
	return uint16_t( sign | half );
}


} // gr
