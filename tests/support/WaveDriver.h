#ifndef _TESTS_SUPPORT_WAVEDRIVER_H
#define _TESTS_SUPPORT_WAVEDRIVER_H

#include <TempFolder.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>


/**
 * OpenAL's wave driver for tests: everything OpenAL plays is written, as 16-bit stereo
 * at 44100 Hz, into a WAV file of a folder of its own. OpenAL reads these settings at its
 * first call. The file grows while it plays and its sizes are filled in only when it is
 * closed, so it is read to its end.
 */
class WaveDriver
{
public:
	TempFolder		m_folder;

	WaveDriver()
	{
		m_folder.write( "alsoft.conf",
			"[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nfrequency = 44100\n"
			"[wave]\nfile = " + m_folder.file("out.wav") + "\n" );
		setenv( "ALSOFT_DRIVERS", "wave", 1 );
		setenv( "ALSOFT_CONF", m_folder.file("alsoft.conf").c_str(), 1 );
	}

	/** The left channel of the written file, or nothing when it is not 16-bit stereo PCM. */
	std::vector<int16_t> leftChannel() const
	{
		const std::string file = m_folder.read( "out.wav" );
		std::vector<int16_t> left;
		size_t pos = 12;
		int channels = 0, bits = 0;
		while ( pos + 8 <= file.size() )
		{
			const std::string id = file.substr( pos, 4 );
			uint32_t size = 0;
			memcpy( &size, file.data() + pos + 4, 4 );
			if ( id == "fmt " )
			{
				channels = (unsigned char)file[pos + 10];
				bits = (unsigned char)file[pos + 22];
			}
			if ( id == "data" )
			{
				// a file still being written has no size yet: it holds data to its end
				const size_t end = size == 0 ? file.size() : std::min<size_t>( file.size(), pos + 8 + size );
				for ( size_t i = pos + 8 ; channels == 2 && bits == 16 && i + 4 <= end ; i += 4 )
				{
					int16_t s;
					memcpy( &s, file.data() + i, 2 );
					left.push_back( s );
				}
				break;
			}
			pos += 8 + size + ( size & 1 );
		}
		return left;
	}
};


#endif // _TESTS_SUPPORT_WAVEDRIVER_H
