// Container files come with content packs: any bytes must load or fail with an exception
// of the engine's family, never read outside the file's copy or loop without end.
#include <game/CompoSpriteSet.h>
#include <game/ContainerReader.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <game/TextGroupSet.h>
#include <lang/Throwable.h>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
	/** One file of the process's own, rewritten for every input; the readers take names. */
	const std::string& inputFile()
	{
		static std::string name;
		if ( name.empty() )
		{
			char pattern[] = "/tmp/qo3d-fuzz-XXXXXX";
			const int fd = mkstemp( pattern );
			if ( fd < 0 )
				abort();
			close( fd );
			name = pattern;
			atexit( []{ remove(inputFile().c_str()); } );
		}
		return name;
	}

	void writeInput( const uint8_t* data, size_t size )
	{
		FILE* fh = fopen( inputFile().c_str(), "wb" );
		if ( !fh )
			abort();
		if ( size > 0 )
			fwrite( data, 1, size, fh );
		fclose( fh );
	}

	void walkChunks( const lang::String& name, game::ContainerReader::LengthCheck check )
	{
		game::ContainerReader reader( name );
		if ( !reader.readHeader(check) )
			return;
		int tag, size;
		while ( reader.nextChunk(&tag, &size) )
		{
			if ( tag == game::ContainerReader::TAG_SPRT )
				reader.in().readShort();
			reader.endChunk();
		}
	}

	/** Every name but "missing" is a sprite of one image-less sheet. */
	class AnySprite : public game::SpriteProvider
	{
	public:
		AnySprite() : m_sheet( new game::SpriteSheet(nullptr) )
		{
			m_sheet->createSprite( "any", 0, 0, 7, 5, 3, 2 );
		}

		game::Sprite* getSprite( const lang::String& name ) override
		{
			return name == "missing" ? nullptr : m_sheet->getSprite( "any" );
		}

	private:
		lang::Ptr<game::SpriteSheet>	m_sheet;
	};

	template <class F> void tolerate( F f )
	{
		try
		{
			f();
		}
		catch ( lang::Throwable& )
		{
		}
	}
}

extern "C" int LLVMFuzzerTestOneInput( const uint8_t* data, size_t size )
{
	writeInput( data, size );
	const lang::String name( inputFile().c_str() );

	tolerate( [&]{ walkChunks(name, game::ContainerReader::LENGTH_UNSIGNED); } );
	tolerate( [&]
	{
		game::TextGroupSet set( name );
		set.loadLocaleCodes();
		set.loadTextGroup( "ALL" );
		for ( int i = 0 ; i < set.localeCodes().size() ; ++i )
			set.getTextGroup( set.localeCodes()[i] )->get( "ID" );
	} );
	tolerate( [&]
	{
		AnySprite provider;
		lang::Ptr<game::CompoSpriteSet> set = new game::CompoSpriteSet( name, &provider );
		const game::Anchor anchor = {game::Anchor::VCENTER, game::Anchor::RIGHT};
		for ( auto it = set->getCompoSprites().begin() ; it != set->getCompoSprites().end() ; ++it )
			it->value->draw( nullptr, 0.f, 0.f, anchor );
	} );
	return 0;
}
