/*
 * Keeps loaded sprite sheets, composite sprite sets, bitmap fonts and text tables in hashtables
 * keyed by the file's base name, while each is read from the base folder joined with the given
 * file name. Loading a sheet or a set also enters each of its sprites into one name table, whose
 * entries record the kind and the object so that look-ups, sizes and draws can cast back to Sprite
 * or CompoSprite. Releasing or reloading a container removes only the names that still point at
 * its own objects. Font and text calls go through the font chosen by useFont and the locale chosen
 * by useLocale, and the font queries throw while no font is current.
 */
#include <game/Resources.h>
#include <game/BitmapFont.h>
#include <game/CompoSprite.h>
#include <audio/AudioClip.h>
#include <audio/AudioInput.h>
#include <audio/AudioOutput.h>
#include <gr/Context.h>
#include <gr/RenderState2D.h>
#include <lang/Debug.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace game
{


// m_currentFont starts null, so every font query throws until useFont picks a loaded font.
Resources::Resources( gr::Context* context ) :
	m_context( context ),
	m_clipRect( -10000, -10000, 10000, 10000 ),
	m_currentFont( nullptr ),
	m_locale( "en_EN" )
{
}

Resources::~Resources()
{
}

void Resources::setPath( const lang::String& folder )
{
	// Only later create calls see the new folder, and keys do not depend on it at all, since keyOf
	// uses the base name alone.
	m_basePath = io::PathName( folder );
}

lang::String Resources::keyOf( const lang::String& file )
{
	// The folder part is dropped, so files of one base name in different folders share a key, and
	// without reload the second create returns whatever was loaded first.
	return io::PathName( file ).basename();
}

lang::String Resources::pathOf( const lang::String& file ) const
{
	const io::PathName normalised( file );
	// The file is passed through PathName before being joined under the base folder.
	return io::PathName( m_basePath.toString(), normalised.toString() ).toString();
}

// ---- create and release ------------------------------------------------------------------

SpriteSheet* Resources::createSpriteSheet( const lang::String& file, bool reload )
{
	const lang::String key = keyOf( file );
	const lang::String path = pathOf( file );
	lang::Ptr<SpriteSheet>* loaded = m_spriteSheets.get( key );
	// Without reload an existing entry is returned as it is: the file is not read and the computed
	// path goes unused.
	if ( loaded && !reload )
		return *loaded;

	// The new sheet is built before anything is removed, so if construction throws, the old sheet
	// and its names stay registered.
	lang::Ptr<SpriteSheet> sheet = new SpriteSheet( m_context, path );
	loaded = m_spriteSheets.get( key );
	// The old sheet's names are removed before the new ones are entered, so a name that both
	// sheets define ends up pointing at the new sprite. The put then replaces the stored Ptr.
	if ( loaded )
		removeSpritesFromRegistry( *loaded );
	addSpritesToRegistry( sheet, key );
	m_spriteSheets.put( key, sheet );
	return sheet;
}

CompoSpriteSet* Resources::createCompoSpriteSet( const lang::String& file, bool reload )
{
	const lang::String key = keyOf( file );
	const lang::String path = pathOf( file );
	lang::Ptr<CompoSpriteSet>* loaded = m_compoSpriteSets.get( key );
	if ( loaded && !reload )
		return *loaded;

	// The set is given this registry as its sprite source, and getSprite only resolves names of
	// sheets that are already loaded.
	lang::Ptr<CompoSpriteSet> set = new CompoSpriteSet( path, this );
	loaded = m_compoSpriteSets.get( key );
	if ( loaded )
		removeSpritesFromRegistry( *loaded );
	addSpritesToRegistry( set, key );
	m_compoSpriteSets.put( key, set );
	return set;
}

IFont* Resources::createBitmapFont( const lang::String& file, bool reload )
{
	const lang::String key = keyOf( file );
	const lang::String path = pathOf( file );
	lang::Ptr<IFont>* loaded = m_fonts.get( key );
	if ( loaded && !reload )
		return *loaded;

	lang::Ptr<IFont> font = new BitmapFont( m_context, path );
	loaded = m_fonts.get( key );
	// forgetFont clears the current font if it is the one being replaced, so after a reload
	// useFont must be called again to make the new font current.
	if ( loaded )
		forgetFont( *loaded );
	m_fonts.put( key, font );
	return font;
}

IFont* Resources::createSystemFont( const lang::String&, bool )
{
	return nullptr;
}

TextGroupSet* Resources::createTextGroupSet( const lang::String& file, bool reload )
{
	const lang::String key = keyOf( file );
	const lang::String path = pathOf( file );
	lang::Ptr<TextGroupSet>* loaded = m_textGroupSets.get( key );
	if ( loaded && !reload )
		return *loaded;

	// stored only once its locale codes are read: a set that failed to load
	// must not be handed out later as if it were loaded
	lang::Ptr<TextGroupSet> set = new TextGroupSet( path );
	set->loadLocaleCodes();
	// On reload the new set simply replaces the old one under the key. No name entry or current
	// state refers to text sets, so nothing else needs clearing.
	m_textGroupSets.put( key, set );
	return set;
}

void Resources::releaseSpriteSheet( const lang::String& file )
{
	const lang::String key = keyOf( file );
	lang::Ptr<SpriteSheet>* loaded = m_spriteSheets.get( key );
	if ( !loaded )
		return;
	// The message shows the caller's file, not the key.
	lang::Debug::printf( "Releasing spritesheet %s\n", file.c_str() );
	// Names are removed before the Ptr leaves the table, because the name entries hold raw
	// pointers to the sheet's sprites.
	removeSpritesFromRegistry( *loaded );
	m_spriteSheets.remove( key );
}

void Resources::releaseCompoSpriteSet( const lang::String& file )
{
	const lang::String key = keyOf( file );
	lang::Ptr<CompoSpriteSet>* loaded = m_compoSpriteSets.get( key );
	if ( !loaded )
		return;
	removeSpritesFromRegistry( *loaded );
	m_compoSpriteSets.remove( key );
}

void Resources::releaseFont( const lang::String& file )
{
	const lang::String key = keyOf( file );
	lang::Ptr<IFont>* loaded = m_fonts.get( key );
	if ( !loaded )
		return;
	lang::Debug::printf( "Releasing font %s\n", file.c_str() );
	// Clearing the current font first keeps m_currentFont, a raw pointer, from outliving the font
	// that the table owned.
	forgetFont( *loaded );
	m_fonts.remove( key );
}

void Resources::releaseTextGroupSet( const lang::String& file )
{
	const lang::String key = keyOf( file );
	if ( !m_textGroupSets.get(key) )
		return;
	lang::Debug::printf( "Releasing textgroupset %s\n", file.c_str() );
	m_textGroupSets.remove( key );
}

void Resources::forgetFont( IFont* font )
{
	// Fonts are compared by address only; releasing a font that is not current leaves the current
	// font and key as they are.
	if ( m_currentFont == font )
	{
		m_currentFont = nullptr;
		m_currentFontKey = lang::String();
	}
}

// ---- sprite names --------------------------------------------------------------------------

void Resources::addSpritesToRegistry( SpriteSheet* sheet, const lang::String& key )
{
	const SpriteSheet::SpriteTable& sprites = sheet->getSprites();
	for ( SpriteSheet::SpriteTable::ConstIterator it = sprites.begin() ; it != sprites.end() ; ++it )
	{
		// The entry of the name is overwritten in place, so the container loaded last owns a
		// shared name. For example, if sheet A and then set B both define "btn", "btn" then draws
		// B's composite sprite.
		SpriteEntry& entry = m_spriteNames[it->key];
		entry.kind = SpriteEntry::KIND_SPRITE;
		entry.containerKey = key;
		entry.object = it->value;
	}
}

void Resources::addSpritesToRegistry( CompoSpriteSet* set, const lang::String& key )
{
	const CompoSpriteSet::CompoSpriteTable& compos = set->getCompoSprites();
	for ( CompoSpriteSet::CompoSpriteTable::ConstIterator it = compos.begin() ; it != compos.end() ; ++it )
	{
		SpriteEntry& entry = m_spriteNames[it->key];
		entry.kind = SpriteEntry::KIND_COMPOSPRITE;
		entry.containerKey = key;
		entry.object = it->value;
	}
}

void Resources::removeSpritesFromRegistry( SpriteSheet* sheet )
{
	const SpriteSheet::SpriteTable& sprites = sheet->getSprites();
	for ( SpriteSheet::SpriteTable::ConstIterator it = sprites.begin() ; it != sprites.end() ; ++it )
		removeName( it->key, it->value );
}

void Resources::removeSpritesFromRegistry( CompoSpriteSet* set )
{
	const CompoSpriteSet::CompoSpriteTable& compos = set->getCompoSprites();
	for ( CompoSpriteSet::CompoSpriteTable::ConstIterator it = compos.begin() ; it != compos.end() ; ++it )
		removeName( it->key, it->value );
}

void Resources::removeName( const lang::String& name, lang::Object* object )
{
	// a name that a later container took over belongs to that container and stays
	const SpriteEntry* entry = m_spriteNames.get( name );
	if ( entry && entry->object == object )
		m_spriteNames.remove( name );
}

const Resources::SpriteEntry& Resources::entryOf( const lang::String& name ) const
{
	// Absent names resolve to one shared default entry of KIND_NONE with a null object, so callers
	// need no null check and fall into their default branches.
	static const SpriteEntry absent;
	const SpriteEntry* entry = m_spriteNames.get( name );
	return entry ? *entry : absent;
}

Sprite* Resources::getSprite( const lang::String& name )
{
	const SpriteEntry& entry = entryOf( name );
	return entry.kind == SpriteEntry::KIND_SPRITE ? static_cast<Sprite*>(entry.object) : nullptr;
}

CompoSprite* Resources::getCompoSprite( const lang::String& name )
{
	const SpriteEntry& entry = entryOf( name );
	return entry.kind == SpriteEntry::KIND_COMPOSPRITE ? static_cast<CompoSprite*>(entry.object) : nullptr;
}

int Resources::getSpriteWidth( const lang::String& name ) const
{
	const SpriteEntry& entry = entryOf( name );
	switch ( entry.kind )
	{
	case SpriteEntry::KIND_SPRITE:		return static_cast<Sprite*>(entry.object)->getWidth();
	case SpriteEntry::KIND_COMPOSPRITE:	return static_cast<CompoSprite*>(entry.object)->getWidth();
	// An absent name, or any kind other than the two known ones, measures 0.
	default:							return 0;
	}
}

int Resources::getSpriteHeight( const lang::String& name ) const
{
	const SpriteEntry& entry = entryOf( name );
	switch ( entry.kind )
	{
	case SpriteEntry::KIND_SPRITE:		return static_cast<Sprite*>(entry.object)->getHeight();
	case SpriteEntry::KIND_COMPOSPRITE:	return static_cast<CompoSprite*>(entry.object)->getHeight();
	default:							return 0;
	}
}

int Resources::getSpritePivotX( const lang::String& name ) const
{
	const SpriteEntry& entry = entryOf( name );
	switch ( entry.kind )
	{
	case SpriteEntry::KIND_SPRITE:		return static_cast<Sprite*>(entry.object)->getPivotX();
	case SpriteEntry::KIND_COMPOSPRITE:	return static_cast<CompoSprite*>(entry.object)->getPivotX();
	default:							return 0;
	}
}

int Resources::getSpritePivotY( const lang::String& name ) const
{
	const SpriteEntry& entry = entryOf( name );
	switch ( entry.kind )
	{
	case SpriteEntry::KIND_SPRITE:		return static_cast<Sprite*>(entry.object)->getPivotY();
	case SpriteEntry::KIND_COMPOSPRITE:	return static_cast<CompoSprite*>(entry.object)->getPivotY();
	default:							return 0;
	}
}

void Resources::drawSprite( const lang::String& name, float x, float y, Anchor anchor )
{
	const SpriteEntry& entry = entryOf( name );
	if ( entry.kind == SpriteEntry::KIND_SPRITE )
		static_cast<Sprite*>(entry.object)->draw( m_context, x, y, anchor );
	else if ( entry.kind == SpriteEntry::KIND_COMPOSPRITE )
		static_cast<CompoSprite*>(entry.object)->draw( m_context, x, y, anchor );
}

void Resources::drawSprite( const lang::String& name, float x, float y, float width, float height, Anchor anchor )
{
	const SpriteEntry& entry = entryOf( name );
	if ( entry.kind == SpriteEntry::KIND_SPRITE )
		static_cast<Sprite*>(entry.object)->draw( m_context, x, y, width, height, anchor );
	else if ( entry.kind == SpriteEntry::KIND_COMPOSPRITE )
		static_cast<CompoSprite*>(entry.object)->draw( m_context, x, y, anchor );
}

SpriteSheet* Resources::getSpriteSheet( const lang::String& key )
{
	lang::Ptr<SpriteSheet>* sheet = m_spriteSheets.get( key );
	// The key is used as given, without keyOf, so callers must pass the base name rather than a
	// path.
	return sheet ? sheet->ptr() : nullptr;
}

// ---- texts, locale and fonts ----------------------------------------------------------------

const lang::String& Resources::getString( const lang::String& setKey, const lang::String& id )
{
	lang::Ptr<TextGroupSet>* set = m_textGroupSets.get( setKey );
	if ( !set )
		return id;
	return (*set)->getTextGroup( m_locale )->get( id );
}

void Resources::loadLocale( const lang::String& setKey, const lang::String& locale )
{
	lang::Ptr<TextGroupSet>* set = m_textGroupSets.get( setKey );
	if ( !set )
		return;
	(*set)->releaseTextGroup( "ALL" );
	(*set)->loadTextGroup( locale );
}

void Resources::useLocale( const lang::String& locale )
{
	// Only the code is stored and nothing is loaded; the texts come from it at the next getString,
	// and loading a locale is the job of loadLocale.
	m_locale = locale;
}

void Resources::useFont( const lang::String& fontKey )
{
	// The key is the base name of the font file, as keyOf produced it in createBitmapFont.
	lang::Ptr<IFont>* font = m_fonts.get( fontKey );
	if ( !font )
		return;
	m_currentFont = *font;
	m_currentFontKey = fontKey;
}

const IFont& Resources::currentFont( const char* message ) const
{
	// The caller's message becomes the exception text, so each query reports which operation found
	// no font.
	if ( !m_currentFont )
		lang::throwError( lang::Exception( lang::Format(message) ) );
	return *m_currentFont;
}

void Resources::drawString( const lang::String& setKey, const lang::String& id, float x, float y, Anchor anchor )
{
	const IFont& font = currentFont( "No font is set while trying to draw string" );
	// The text is resolved through getString, so an id of a set that is not loaded is drawn as the
	// id itself.
	font.drawString( m_context, getString(setKey, id), x, y, anchor );
}

int Resources::getStringWidth( const lang::String& text, int first, int count ) const
{
	return currentFont( "No font is set while trying to get string width" ).getStringWidth( text, first, count );
}

int Resources::getFontMaxAscending() const
{
	return currentFont( "No font is set while trying to get font max ascending" ).getMaxAscending();
}

int Resources::getFontMaxDescending() const
{
	return currentFont( "No font is set while trying to get font max descending" ).getMaxDescending();
}

int Resources::getFontLeading() const
{
	return currentFont( "No font is set while trying to get font leading" ).getLeading();
}

int Resources::getFontTracking() const
{
	return currentFont( "No font is set while trying to get font tracking" ).getTracking();
}

int Resources::getFontHeight() const
{
	const IFont& font = currentFont( "No font is set while trying to get font height!" );
	// The height is the ascent plus the descent, without leading; for example, 12 and 4 give 16.
	return font.getMaxAscending() + font.getMaxDescending();
}

void Resources::setClipRect( const gr::Rect& rect )
{
	m_clipRect = rect;
	// The rectangle is written into the context right away, so it applies to two-dimensional
	// drawing done through the context after this call.
	m_context->getRenderState2D().clipRect = rect;
}


} // game
