// Refilling a particle system's vertex buffer: upright quads against turned
// quads (which need a sine and a cosine each) on the device-unit path, and
// the camera-space path with its shared corners. Items are particles.
#include <ParticleDescriptionFile.h>
#include <RecordingContext.h>
#include <TempFolder.h>
#include <hgr/Camera.h>
#include <hgr/DefaultResourceManager.h>
#include <hgr/ParticleSystem.h>
#include <lang/Ptr.h>
#include <benchmark/benchmark.h>
#include <string.h>


namespace
{


// Ten emissions of 1000 particles make 10000 items each render; both counts also go into the
// description file as its maximums, so every particle added below fits.
const int EMISSIONS = 10;
const int PARTICLES = 1000;

void fillAndDraw( benchmark::State& state, int platform, float rotation )
{
	TempFolder folder;
	folder.write( "smoke.txt", particleDescription({{"systemmaxemissions", std::to_string(EMISSIONS)},
		{"emissionmaxparticles", std::to_string(PARTICLES)}}) );
	lang::Ptr<RecordingContext> context = new RecordingContext;
	context->files = {folder.file("spark.png")};
	context->platformValue = platform;
	// The identity with its last row changed, so the fourth coordinate is no longer fixed at 1 as
	// the identity would keep it.
	math::float4x4 proj( 1.0f );
	proj(3, 2) = 1.0f;
	proj(3, 3) = 0.0f;
	context->setProjection( proj );
	context->setViewport( gr::Rect(0, 0, 1024, 768) );
	lang::Ptr<hgr::DefaultResourceManager> manager = new hgr::DefaultResourceManager( context );
	lang::Ptr<hgr::ParticleSystem> system = new hgr::ParticleSystem( context, folder.file("smoke.txt").c_str(), manager, "", "" );

	hgr::ParticleSystem::Particle p;
	// Zeroing leaves every field but size, alpha, rotation and position at zero, the same for all
	// particles.
	memset( &p, 0, sizeof(p) );
	p.size = 1.0f;
	p.alpha = 1.0f;
	p.rotation = rotation;
	// The emissions must exist before particles are added to them by index.
	system->emissions().resize( EMISSIONS );
	for ( int e = 0 ; e < EMISSIONS ; ++e )
		for ( int i = 0 ; i < PARTICLES ; ++i )
		{
			// x runs from -20 to 19, y from -5 to 4 and z from 50 to 56; e.g. i = 45, e = 3 gives
			// (-15, -2, 55).
			p.position = math::float3( float(i % 40) - 20.0f, float(e) - 5.0f, 50.0f + float(i % 7) );
			system->emissions()[e].particles.add( p );
		}

	hgr::Camera camera;
	for ( auto _ : state )
	{
		system->render( context, &camera, 0 );
		// Without clearing, the recorded calls would pile up over iterations and their growth
		// would be timed too.
		context->calls.clear();
	}
	state.SetItemsProcessed( state.iterations() * EMISSIONS * PARTICLES );
}

// The first two differ only in rotation and the first and third only in the platform value, so
// each pair isolates one cost.
void BM_DeviceUnitsUpright( benchmark::State& state )	{fillAndDraw( state, 5, 0.0f );}
void BM_DeviceUnitsTurned( benchmark::State& state )	{fillAndDraw( state, 5, 0.3f );}
void BM_CameraSpaceUpright( benchmark::State& state )	{fillAndDraw( state, 4, 0.0f );}

BENCHMARK( BM_DeviceUnitsUpright );
BENCHMARK( BM_DeviceUnitsTurned );
BENCHMARK( BM_CameraSpaceUpright );


} // namespace
