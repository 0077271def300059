#ifndef _GAME_TEXTGROUPSET_H
#define _GAME_TEXTGROUPSET_H


#include <game/TextGroup.h>
#include <lang/Array.h>
#include <lang/Hashtable.h>
#include <lang/Ptr.h>
#include <lang/String.h>


namespace game
{


class ContainerReader;


/**
 * One localised text table file: its locale codes and the locales that
 * are loaded from it. Every load reads the file again; nothing of the
 * file is kept between loads. The word "ALL" names every locale of the
 * file when loading and releasing.
 */
class TextGroupSet :
	public lang::Object
{
public:
	/** Keeps the file name; reads nothing. */
	explicit TextGroupSet( const lang::String& fileName );
	~TextGroupSet();

	/**
	 * Reads the file's locale codes, replacing the list. A file without
	 * codes leaves the list as it was.
	 * @exception io::IOException when the file cannot be read or is malformed.
	 */
	void		loadLocaleCodes();

	/**
	 * Loads the texts of one locale, or of every listed locale for "ALL".
	 * Returns the loaded group (for "ALL" the first locale's), or null when
	 * the file holds no texts for it. A failure stores nothing for the
	 * locale being read.
	 * @exception lang::Exception for a locale that is not listed.
	 * @exception io::IOException when the file cannot be read or is malformed.
	 */
	TextGroup*	loadTextGroup( const lang::String& locale );

	/**
	 * Drops the loaded group of a locale, or every group for "ALL".
	 * @exception lang::Exception for a locale that is not listed.
	 */
	void		releaseTextGroup( const lang::String& locale );

	/**
	 * The loaded group of a locale.
	 * @exception lang::Exception when the locale is not listed or not loaded.
	 */
	TextGroup*	getTextGroup( const lang::String& locale ) const;

	/** The file's locale codes in file order. */
	const lang::Array<lang::String>&	localeCodes() const		{return m_localeCodes;}

	/** The text table file this set reads. */
	const lang::String&	fileName() const						{return m_fileName;}

private:
	lang::Array<lang::String>								m_localeCodes;
	lang::Hashtable<lang::String,lang::Ptr<TextGroup> >		m_groups;
	lang::String											m_fileName;

	int			localeIndex( const lang::String& locale ) const;
	TextGroup*	loadAll();
	TextGroup*	loadLocale( const lang::String& locale );
	TextGroup*	readChunkedGroup( ContainerReader& reader, int index );
	TextGroup*	readHeaderlessGroup( ContainerReader& reader, int index );
	void		readChunkedCodes( ContainerReader& reader );
	void		readHeaderlessCodes( ContainerReader& reader );

	TextGroupSet( const TextGroupSet& ) = delete;
	TextGroupSet& operator=( const TextGroupSet& ) = delete;
};


} // game


#endif // _GAME_TEXTGROUPSET_H
