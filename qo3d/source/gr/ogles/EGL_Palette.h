#ifndef _GR_EGL_PALETTE_H
#define _GR_EGL_PALETTE_H


#include <gr/Palette.h>
#include <gr/SurfaceFormat.h>


namespace gr
{


/** A palette of 32-bit A8R8G8B8 colours that converts entries from and to other formats. */
class EGL_Palette :
	public Palette
{
public:
	/** A palette of count entries, all 0 at first. */
	explicit EGL_Palette( int count );
	~EGL_Palette() override;

	/** Converts count colours of the source format into entries first to first + count - 1. */
	void	setEntries( int first, const void* src, const SurfaceFormat& srcFormat, int count ) override;

	/** Converts entries 0 to count - 1 into the destination format, written from its element first on. */
	void	getEntries( int first, void* dst, const SurfaceFormat& dstFormat, int count ) override;

	int		entries() const override;

private:
	unsigned int*	m_entries;
	int				m_count;
	SurfaceFormat	m_format;

	EGL_Palette( const EGL_Palette& ) = delete;
	EGL_Palette& operator=( const EGL_Palette& ) = delete;
};


} // gr


#endif // _GR_EGL_PALETTE_H
