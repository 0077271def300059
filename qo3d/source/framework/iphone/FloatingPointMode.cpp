#include <framework/iphone/FloatingPointMode.h>
#include <stdint.h>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#endif


namespace framework
{


#if defined(__x86_64__) || defined(__i386__)

// SSE has no default-NaN bit; flush-to-zero and denormals-are-zero give the
// same arithmetic as the ARM setting for everything but NaN payloads.
void setGameFloatingPointMode()
{
	const unsigned FLUSH_TO_ZERO = 1u << 15;
	const unsigned DENORMALS_ARE_ZERO = 1u << 6;
	const unsigned ALL_EXCEPTIONS_MASKED = 0x3Fu << 7;
	_mm_setcsr( _mm_getcsr() | FLUSH_TO_ZERO | DENORMALS_ARE_ZERO | ALL_EXCEPTIONS_MASKED );
}

#elif defined(__aarch64__)

void setGameFloatingPointMode()
{
	const uint64_t FLUSH_TO_ZERO = 1u << 24;
	const uint64_t DEFAULT_NAN = 1u << 25;
	const uint64_t TRAP_ENABLES = 0x9F00u;
	uint64_t fpcr;
	__asm__ __volatile__( "mrs %0, fpcr" : "=r"(fpcr) );
	fpcr = ( fpcr | FLUSH_TO_ZERO | DEFAULT_NAN ) & ~TRAP_ENABLES;
	__asm__ __volatile__( "msr fpcr, %0" : : "r"(fpcr) );
}

#else

void setGameFloatingPointMode()
{
}

#endif


} // framework
