#ifndef _LANG_FUNCTOR_H
#define _LANG_FUNCTOR_H


namespace lang
{


class FuncBase;


/** Holds a closure by value: copying clones it, destroying deletes it. */
class Functor
{
public:
	/** Holds a clone of func. */
	Functor( const FuncBase& func );
	Functor( const Functor& other );
	~Functor();

	Functor&	operator=( const Functor& other );

	void		operator()();

private:
	FuncBase*	m_func;
};


} // lang


#endif // _LANG_FUNCTOR_H
