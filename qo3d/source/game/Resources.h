#ifndef _GAME_RESOURCES_H
#define _GAME_RESOURCES_H


#include <game/Anchor.h>
#include <game/CompoSpriteSet.h>
#include <game/IFont.h>
#include <game/SpriteProvider.h>
#include <game/SpriteSheet.h>
#include <game/TextGroupSet.h>
#include <gr/Rect.h>
#include <io/PathName.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/Ptr.h>
#include <lang/String.h>


namespace audio {
	class AudioClip;
	class AudioInput;
	class AudioOutput;
	struct AudioConfiguration;}

namespace gr {
	class Context;}


namespace game
{


class CompoSprite;


/**
 * The game's registry of sprite sheets, composite sprite sets, fonts and
 * text tables, each kept under its file's base name, and of sound clips
 * under keys the caller gives. One table of sprite names covers the
 * sprites of every loaded sheet and the composite sprites of every loaded
 * set, so callers draw and measure either by name. The registry also
 * holds the current font and locale, the two-dimensional clip rectangle,
 * and the audio output and input.
 *
 * Absent names and keys are no errors: draws draw nothing, sizes are 0,
 * look-ups give null and getString gives the id.
 */
class Resources :
	public lang::Object,
	public SpriteProvider
{
public:
	/** An entry of the sprite-name table. */
	class SpriteEntry
	{
	public:
		enum Kind
		{
			KIND_NONE			= 0,
			KIND_SPRITE			= 1,
			KIND_COMPOSPRITE	= 2,
		};

		int				kind;
		/** Resource key of the sheet or composite set that entered the name. */
		lang::String	containerKey;
		/** The Sprite or CompoSprite; its container owns it. */
		lang::Object*	object;

		SpriteEntry() : kind(KIND_NONE), object(nullptr) {}
	};

	/** Loads nothing; no font is current and the locale is "en_EN". */
	explicit Resources( gr::Context* context );
	~Resources();

	/** The folder that file names of the create operations are taken relative to. */
	void	setPath( const lang::String& folder );

	// Create and release. Keys are the file's base name; without reload an
	// already loaded resource of the key is returned and nothing is read.

	SpriteSheet*	createSpriteSheet( const lang::String& file, bool reload );
	CompoSpriteSet*	createCompoSpriteSet( const lang::String& file, bool reload );
	IFont*			createBitmapFont( const lang::String& file, bool reload );
	/** There are no system fonts: creates nothing and returns null. */
	IFont*			createSystemFont( const lang::String& file, bool reload );
	TextGroupSet*	createTextGroupSet( const lang::String& file, bool reload );
	void			releaseSpriteSheet( const lang::String& file );
	void			releaseCompoSpriteSet( const lang::String& file );
	void			releaseFont( const lang::String& file );
	void			releaseTextGroupSet( const lang::String& file );

	// Sprites by name

	/** The sheet sprite of the name; null for a composite sprite or an absent name. */
	Sprite*			getSprite( const lang::String& name ) override;
	CompoSprite*	getCompoSprite( const lang::String& name );
	int				getSpriteWidth( const lang::String& name ) const;
	int				getSpriteHeight( const lang::String& name ) const;
	int				getSpritePivotX( const lang::String& name ) const;
	int				getSpritePivotY( const lang::String& name ) const;
	void			drawSprite( const lang::String& name, float x, float y, Anchor anchor );
	/** A sheet sprite is stretched to width x height; a composite sprite draws at its own size. */
	void			drawSprite( const lang::String& name, float x, float y, float width, float height, Anchor anchor );
	/** The sheet stored under exactly this key, or null. */
	SpriteSheet*	getSpriteSheet( const lang::String& key );

	// Texts, locale and fonts

	/** The text of an id in the current locale; the id itself when the set is not loaded. */
	const lang::String&	getString( const lang::String& setKey, const lang::String& id );
	/** Drops every loaded locale of the set and loads the given one; nothing for an absent set. */
	void			loadLocale( const lang::String& setKey, const lang::String& locale );
	void			useLocale( const lang::String& locale );
	const lang::String&	getLocale() const			{return m_locale;}
	/** Makes the font of the key current; nothing changes for an absent key. */
	void			useFont( const lang::String& fontKey );
	void			drawString( const lang::String& setKey, const lang::String& id, float x, float y, Anchor anchor );
	int				getStringWidth( const lang::String& text, int first, int count ) const;
	int				getFontMaxAscending() const;
	int				getFontMaxDescending() const;
	int				getFontLeading() const;
	int				getFontTracking() const;
	int				getFontHeight() const;

	/** Stores the clip rectangle and writes it into the context's two-dimensional state. */
	void			setClipRect( const gr::Rect& rect );

	// Sound

	audio::AudioOutput*	createAudioOutput( const audio::AudioConfiguration& config );
	audio::AudioInput*	createAudioInput( const audio::AudioConfiguration& config );
	audio::AudioOutput*	getAudioOutput() const;
	audio::AudioInput*	getAudioInput() const;
	bool			startAudioOutput();
	void			stopAudioOutput();
	bool			startAudioInput();
	void			stopAudioInput();
	void			setMasterVolume( float volume );
	float			getMasterVolume() const;
	/** Loads a sound under the key: streamed when asked or for MP3, else decoded into memory. */
	audio::AudioClip*	createAudio( const lang::String& file, const lang::String& key, bool stream );
	/** The play id, or -1 when no clip has the key or the output does not queue it. */
	int				playAudio( const lang::String& key, float volume, bool loop, int track );
	void			stopAudio( const lang::String& key );
	void			stopAllAudio();
	bool			isAudioPlaying( int playId );
	bool			isAudioPlaying( const lang::String& key );

private:
	typedef lang::Hashtable<lang::String,SpriteEntry>	SpriteNameTable;

	gr::Context*		m_context;
	gr::Rect			m_clipRect;
	lang::Ptr<audio::AudioOutput>	m_audioOutput;
	lang::Ptr<audio::AudioInput>	m_audioInput;
	IFont*				m_currentFont;
	lang::String		m_currentFontKey;
	io::PathName		m_basePath;
	lang::String		m_locale;
	lang::Hashtable<lang::String,lang::Ptr<TextGroupSet> >		m_textGroupSets;
	lang::Hashtable<lang::String,lang::Ptr<SpriteSheet> >		m_spriteSheets;
	lang::Hashtable<lang::String,lang::Ptr<CompoSpriteSet> >	m_compoSpriteSets;
	lang::Hashtable<lang::String,lang::Ptr<IFont> >				m_fonts;
	lang::Hashtable<lang::String,lang::Ptr<audio::AudioClip> >	m_audioClips;
	SpriteNameTable		m_spriteNames;

	static lang::String	keyOf( const lang::String& file );
	lang::String		pathOf( const lang::String& file ) const;
	const SpriteEntry&	entryOf( const lang::String& name ) const;
	const IFont&		currentFont( const char* message ) const;
	void				forgetFont( IFont* font );
	audio::AudioOutput&	outputFor( const char* message ) const;

	void	addSpritesToRegistry( SpriteSheet* sheet, const lang::String& key );
	void	addSpritesToRegistry( CompoSpriteSet* set, const lang::String& key );
	void	removeSpritesFromRegistry( SpriteSheet* sheet );
	void	removeSpritesFromRegistry( CompoSpriteSet* set );
	void	removeName( const lang::String& name, lang::Object* object );

	Resources( const Resources& ) = delete;
	Resources& operator=( const Resources& ) = delete;
};


} // game


#endif // _GAME_RESOURCES_H
