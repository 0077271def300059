/*
 * Greedy line breaking over UTF-16 code units. Layout lays out one line at a time, extending it
 * word by word while the measured width stays below the box. It emits a Line for each finished
 * line and tracks the widest.
 */
#include "LineBreaker.h"


namespace
{
	const short	LINE_FEED = 0x000A;
	const short	SPACE = 0x0020;
	const short	HYPHEN = 0x002D;
	const short	ZERO_WIDTH_SPACE = static_cast<short>( 0x200B );

	bool isBreak( short c )
	{
		return c == LINE_FEED || c == SPACE || c == HYPHEN || c == ZERO_WIDTH_SPACE;
	}

	bool isBlank( short c )
	{
		return c == SPACE || c == ZERO_WIDTH_SPACE;
	}

	class Layout
	{
	public:
		Layout( const short* text, int n, float width, const LineBreaker::Measure& measure, lang::Array<LineBreaker::Line>& lines ) :
			m_text( text ), m_n( n ), m_width( width ), m_measure( measure ), m_lines( lines ), m_widest( 0 ) {}

		int		run()
		{
			int lineStart = 0;
			while ( lineStart < m_n )
			{
				int next = layLine( lineStart );
				// The line feed that ended a line belongs to no line; the next one starts after
				// it, so "a\n\nb" gives "a", an empty line and "b".
				if ( next < m_n && m_text[next] == LINE_FEED )
					++next;
				lineStart = next;
			}
			return m_widest;
		}

	private:
		const short*						m_text;
		int									m_n;
		float								m_width;
		const LineBreaker::Measure&			m_measure;
		lang::Array<LineBreaker::Line>&		m_lines;
		int									m_widest;

		bool	fits( int start, int end ) const
		{
			// The comparison is strict, so a line exactly as wide as the box does not fit.
			return static_cast<float>( m_measure(start, end - start) ) < m_width;
		}

		void	emit( int start, int end )
		{
			LineBreaker::Line line;
			line.start = start;
			line.end = end;
			line.width = m_measure( start, end - start );
			if ( line.width > m_widest )
				m_widest = line.width;
			m_lines.add( line );
		}

		/** End of the word that starts at pos: before a break, after a hyphen. */
		int		wordEnd( int pos ) const
		{
			int i = pos;
			while ( i < m_n && !isBreak(m_text[i]) )
				++i;
			if ( i < m_n && m_text[i] == HYPHEN )
				return i + 1;
			return i;
		}

		/** Lays out one line from lineStart and returns where the next one starts. */
		int		layLine( int lineStart )
		{
			int words = 0;
			int lastEnd = m_n;
			int pos = lineStart;
			int next = lineStart;
			for ( ;; )
			{
				const int end = wordEnd( pos );
				if ( !fits(lineStart, end) )
				{
					// The line ends at the previous word, without the blanks after it, and the
					// next line starts at the word that did not fit.
					if ( words > 0 )
					{
						emit( lineStart, lastEnd );
						return next;
					}
					return cutWord( lineStart );
				}
				// A word ending at the text's end or at a line feed closes the line and keeps that
				// word on it.
				if ( end == m_n || m_text[end] == LINE_FEED )
				{
					emit( lineStart, end );
					return end;
				}
				next = end;
				// After a hyphen the word already ends past it, so next stays at end and no blanks
				// are skipped.
				if ( isBlank(m_text[end]) )
					while ( next < m_n && isBlank(m_text[next]) )
						++next;
				if ( next == m_n )
				{
					emit( lineStart, end );
					return next;
				}
				++words;
				lastEnd = end;
				pos = next;
			}
		}

		/** A first word too wide for the box: as much of it as fits, at least one code unit. */
		int		cutWord( int lineStart )
		{
			int k = lineStart;
			while ( k < m_n && fits(lineStart, k + 1) )
				++k;
			// A line feed here means an empty line; anything else takes at least one unit, so
			// every call advances.
			if ( k == lineStart && m_text[lineStart] != LINE_FEED )
				k = lineStart + 1;
			emit( lineStart, k );
			return k;
		}
	};
}


int LineBreaker::breakLines( const short* text, int n, float width, const Measure& measure, lang::Array<Line>& lines )
{
	return Layout( text, n, width, measure, lines ).run();
}
