// Particle-system descriptions come with content: any bytes must read and
// check or fail with IOException, and never read outside the file's buffer.
#include <hgr/ParticleSystem.h>
#include <io/ByteArrayInputStream.h>
#include <io/IOException.h>
#include <lang/Ptr.h>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	if ( size > 1000000 )
		return 0;
	try
	{
		io::ByteArrayInputStream in( data, static_cast<int>(size) );
		lang::Ptr<hgr::ParticleSystem::Description> desc = new hgr::ParticleSystem::Description;
		desc->read( &in );
		desc->check( "fuzz" );
	}
	catch ( io::IOException& )
	{
	}
	return 0;
}
