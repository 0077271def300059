/*
 * Holds the GL name of the screen's frame buffer, which the application shell sets.
 */
#include "EAGLBackbufferFrameBuffer.h"


uint32_t EAGLBackbufferFrameBuffer = 0;
