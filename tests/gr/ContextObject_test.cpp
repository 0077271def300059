/*
 * Tests the reference-counted lock guard of gr::ContextObject, the defaults its image and palette
 * bases give, and the shader parameter names. Tracked writes each lock, unlock and its own
 * deletion into a string owned by the test, so the order of those events can be checked after the
 * object is gone. PlainImage and PlainPalette fill the pure virtual methods with no-ops so that
 * they can be constructed.
 */
#include <gr/ContextObject.h>
#include <gr/CubeTexture.h>
#include <gr/Image.h>
#include <gr/Palette.h>
#include <gr/Shader.h>
#include <gr/Texture.h>
#include <lang/String.h>
#include <gtest/gtest.h>
#include <string>


namespace
{


/** Records its lock calls and its deletion in a log that outlives it. */
class Tracked :
	public gr::ContextObject
{
public:
	explicit Tracked( std::string* log ) : gr::ContextObject(CLASSID_PALETTE), m_log(log) {}
	~Tracked() override					{*m_log += "deleted ";}

	void	lock( LockType type ) override	{*m_log += "lock" + std::to_string(type) + " ";}
	void	unlock() override				{*m_log += "unlock ";}

private:
	// Not owned: the string must outlive the object, which is why it is a local of the test.
	std::string*	m_log;
};

class PlainImage :
	public gr::Image
{
public:
	void	draw( gr::Context*, float, float, int, int, int, int, float, float ) override {}
	void	draw( gr::Context*, float, float, float, float, const math::float2* ) override {}
	void	blt( int, int, const void*, int, int, int, int, const gr::SurfaceFormat&, const void*, const gr::SurfaceFormat& ) override {}
	void	clear() override {}
	int		width() const override		{return 1;}
	int		height() const override		{return 1;}
	gr::SurfaceFormat	format() const override		{return gr::SurfaceFormat();}
	void	getData( void**, int* ) const override {}
};

class PlainPalette :
	public gr::Palette
{
public:
	void	setEntries( int, const void*, const gr::SurfaceFormat&, int ) override {}
	void	getEntries( int, void*, const gr::SurfaceFormat&, int ) override {}
	int		entries() const override	{return 0;}
};


TEST( ContextObject, LockGuardLocksOnceAndKeepsTheObjectAlive )
{
	std::string log;
	{
		lang::Ptr<Tracked> owner = new Tracked( &log );
		// The guard takes its own reference, so dropping the owner below does not delete the
		// object. Unlock and deletion happen only when the guard leaves scope, as the log order
		// shows; the log records LOCK_WRITE as 2.
		gr::ContextObject::Lock lock( owner, gr::ContextObject::LOCK_WRITE );
		owner = nullptr;
		log += "dropped ";
	}
	EXPECT_EQ( "lock2 dropped unlock deleted ", log );

	log.clear();
	lang::Ptr<Tracked> held = new Tracked( &log );
	{
		gr::ContextObject::Lock lock( held, gr::ContextObject::LOCK_READWRITE );
	}
	EXPECT_EQ( "lock3 unlock ", log );
	// Back to one once the guard ends, so the guard released the reference it took.
	EXPECT_EQ( 1, held->references() );
}

TEST( ContextObject, BaseDefaults )
{
	lang::Ptr<PlainImage> image = new PlainImage;
	// A fresh image reports LOCK_READWRITE as its lock state and has no texture or shader.
	EXPECT_EQ( gr::ContextObject::LOCK_READWRITE, image->locked() );
	EXPECT_EQ( nullptr, image->getTexture() );
	EXPECT_EQ( nullptr, image->getShader() );

	struct Case { const gr::ContextObject* obj; int code; };
	lang::Ptr<PlainPalette> palette = new PlainPalette;
	// classId returns the code each base passed to ContextObject, and the image and palette bases
	// pass different codes.
	const Case cases[] = { { image, 5 }, { palette, 4 } };
	for ( const Case& c : cases )
		EXPECT_EQ( c.code, c.obj->classId() );
}

TEST( Shader, ParameterNames )
{
	struct Case { int code; const char* name; };
	const Case cases[] = {
		{ 0, "NONE" }, { 1, "CAMERAP" }, { 4, "VIEWTMINV" }, { 8, "BONEWORLDTM" }, { 9, "TIME" },
		{ 10, "LIGHTP0" }, { 17, "LIGHTP7" }, { 18, "LIGHTC0" }, { 25, "LIGHTC7" },
	};
	for ( const Case& c : cases )
	{
		EXPECT_STREQ( c.name, gr::Shader::toString(gr::Shader::ParamType(c.code)) );
		// toString and PARAM_NAMES must agree for each code; the LIGHTP and LIGHTC names run 0 to
		// 7 over codes 10 to 17 and 18 to 25.
		EXPECT_STREQ( c.name, gr::PARAM_NAMES[c.code] );
	}
	EXPECT_EQ( 26, int(gr::Shader::PARAM_COUNT) );
	// PARAM_COUNT, one past the last code, maps to NONE rather than failing.
	EXPECT_STREQ( "NONE", gr::Shader::toString(gr::Shader::PARAM_COUNT) );
}


} // namespace
