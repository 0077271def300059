#ifndef _EAGLBACKBUFFERFRAMEBUFFER_H
#define _EAGLBACKBUFFERFRAMEBUFFER_H


#include <stdint.h>


/**
 * The GL name of the frame buffer that shows on screen. The application shell
 * writes it when it makes its frame buffer, before it creates the rendering
 * context; the context only reads it, to bind the screen again when a render
 * target is set back to none. Defined by the back end, so the shell must not
 * define it again.
 */
extern uint32_t EAGLBackbufferFrameBuffer;


#endif // _EAGLBACKBUFFERFRAMEBUFFER_H
