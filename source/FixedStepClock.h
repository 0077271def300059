#ifndef _FIXEDSTEPCLOCK_H
#define _FIXEDSTEPCLOCK_H


/**
 * The physics runs in fixed steps of 1/30 s whatever the frame rate; the frame
 * time left over carries to the next frame and sets how far the shown poses
 * lie between the last two recorded steps.
 */
class FixedStepClock
{
public:
	static constexpr float	STEP = 1.f / 30.f;
	/** Only the last two steps of a frame are recorded. */
	static constexpr float	RECORD_LIMIT = 2.f / 30.f;
	/** Not quite 30, so alpha stays just below 1 at a full step. */
	static constexpr float	ALPHA_SCALE = 29.999998f;

	void	add( float dt )					{m_accumulator += dt;}

	/** Takes one step off the remainder; false when less than a step is left. */
	bool	takeStep();

	/** Whether the step just taken is one of the frame's last two. */
	bool	recordsStep() const				{return !(m_accumulator > RECORD_LIMIT);}

	/** Where the shown poses lie between the older (0) and newer (1) recorded step. */
	float	alpha() const					{return m_accumulator * ALPHA_SCALE;}

	float	remainder() const				{return m_accumulator;}
	void	reset()							{m_accumulator = 0.f;}

private:
	float	m_accumulator = 0.f;
};


#endif // _FIXEDSTEPCLOCK_H
