/*
 * Reads a localised text file in one of two layouts. The chunked layout has a TEXT chunk with LDAT
 * locale codes, LIDS text ids and TXGP groups. The headerless layout has a byte, a locale block,
 * the ids, a table of offsets and then the texts. loadLocaleCodes must run first: loading,
 * releasing and getting check the locale against that list, and the locale's position in it
 * chooses the group read from the file. Loaded groups are kept by locale code until they are
 * released.
 */
#include <game/TextGroupSet.h>
#include <game/ContainerReader.h>
#include <io/IOException.h>
#include <lang/Exception.h>
#include <lang/Format.h>
#include <lang/throwError.h>


namespace game
{


namespace
{
	const char* const ALL_LOCALES = "ALL";

	/** Replaces list with count strings read from in; a count of 0 or less gives none. */
	void readStrings( io::DataInputStream& in, int count, lang::Array<lang::String>& list )
	{
		lang::Array<lang::String> strings;
		for ( int i = 0 ; i < count ; ++i )
			strings.add( in.readUTF() );
		list = strings;
	}

	/** A new group holding one text read from in for each id, in id order. */
	lang::Ptr<TextGroup> readGroup( io::DataInputStream& in, const lang::Array<lang::String>& ids )
	{
		lang::Ptr<TextGroup> group = new TextGroup;
		for ( int i = 0 ; i < ids.size() ; ++i )
			group->put( ids[i], in.readUTF() );
		return group;
	}
}


TextGroupSet::TextGroupSet( const lang::String& fileName ) :
	m_fileName( fileName )
{
}

TextGroupSet::~TextGroupSet()
{
}

// A linear search; -1 means the locale is not listed.
int TextGroupSet::localeIndex( const lang::String& locale ) const
{
	for ( int i = 0 ; i < m_localeCodes.size() ; ++i )
	{
		if ( m_localeCodes[i] == locale )
			return i;
	}
	return -1;
}

void TextGroupSet::loadLocaleCodes()
{
	ContainerReader reader( m_fileName );
	if ( reader.readHeader(ContainerReader::LENGTH_SIGNED) )
		readChunkedCodes( reader );
	else
		readHeaderlessCodes( reader );
}

void TextGroupSet::readChunkedCodes( ContainerReader& reader )
{
	io::DataInputStream& in = reader.in();
	int tag, size;
	while ( reader.nextChunk(&tag, &size) )
	{
		// The version short is read only for TEXT chunks; other chunks are skipped whole.
		if ( tag != ContainerReader::TAG_TEXT || in.readShort() != ContainerReader::VERSION )
		{
			reader.endChunk();
			continue;
		}
		// a text chunk's sub-chunks run to the end of the file, whatever its size says
		while ( reader.nextChunk(&tag, &size) )
		{
			if ( tag == ContainerReader::TAG_LDAT )
				readStrings( in, in.readShort(), m_localeCodes );
			reader.endChunk();
		}
	}
}

void TextGroupSet::readHeaderlessCodes( ContainerReader& reader )
{
	io::DataInputStream& in = reader.in();
	// The leading byte and the block size are passed over; the count of codes is read as a char.
	in.readByte();
	in.readInt();
	readStrings( in, in.readChar(), m_localeCodes );
}

TextGroup* TextGroupSet::loadTextGroup( const lang::String& locale )
{
	if ( locale == ALL_LOCALES )
		return loadAll();
	return loadLocale( locale );
}

TextGroup* TextGroupSet::loadLocale( const lang::String& locale )
{
	const int index = localeIndex( locale );
	if ( index < 0 )
		lang::throwError( lang::Exception( lang::Format("Trying to load TextGroup for language not present in data file. Language: \"{0}\"", locale) ) );

	ContainerReader reader( m_fileName );
	if ( reader.readHeader(ContainerReader::LENGTH_SIGNED) )
		return readChunkedGroup( reader, index );
	return readHeaderlessGroup( reader, index );
}

TextGroup* TextGroupSet::loadAll()
{
	// the list is copied: it must not change under the walk. A file may list a
	// locale named "ALL" too; it is loaded as a locale, not as every locale again.
	const lang::Array<lang::String> codes = m_localeCodes;
	for ( int i = 0 ; i < codes.size() ; ++i )
		loadLocale( codes[i] );

	// With no listed locales nothing is loaded and the result is null.
	if ( codes.size() == 0 )
		return nullptr;
	const lang::Ptr<TextGroup>* first = m_groups.get( codes[0] );
	return first ? first->ptr() : nullptr;
}

TextGroup* TextGroupSet::readChunkedGroup( ContainerReader& reader, int index )
{
	io::DataInputStream& in = reader.in();
	int tag, size;
	while ( reader.nextChunk(&tag, &size) )
	{
		if ( tag != ContainerReader::TAG_TEXT || in.readShort() != ContainerReader::VERSION )
		{
			reader.endChunk();
			continue;
		}

		lang::Array<lang::String> ids;
		// Counts the TXGP chunks seen. For index 1 the first TXGP is skipped by endChunk and the
		// second is read.
		int groupsPassed = 0;
		while ( reader.nextChunk(&tag, &size) )
		{
			if ( tag == ContainerReader::TAG_LIDS )
			{
				readStrings( in, in.readShort(), ids );
			}
			else if ( tag == ContainerReader::TAG_TXGP )
			{
				// Ids must come before the groups, since each group holds one text per id in id
				// order.
				if ( ids.size() == 0 )
					lang::throwError( io::IOException( lang::Format("Missing LIDS chunk before TXGP chunk in file {0}", m_fileName) ) );
				if ( groupsPassed++ == index )
				{
					lang::Ptr<TextGroup> group = readGroup( in, ids );
					// Stored under the locale's code, replacing any group loaded earlier for it.
					m_groups.put( m_localeCodes[index], group );
					return group;
				}
			}
			reader.endChunk();
		}
	}
	// When the file has no TXGP chunk at that position, nothing is stored and the result is null.
	return nullptr;
}

TextGroup* TextGroupSet::readHeaderlessGroup( ContainerReader& reader, int index )
{
	io::DataInputStream& in = reader.in();
	in.readByte();
	const int localeBlockSize = in.readInt();
	if ( localeBlockSize < 0 )
		reader.throwMalformed();
	// Passes over the locale codes to reach the ids.
	in.skip( localeBlockSize );

	lang::Array<lang::String> ids;
	readStrings( in, in.readShort(), ids );

	// The offset table holds one int per locale. For index 2 it skips 8 bytes and reads the third
	// int, then skips that many bytes to reach the locale's texts.
	in.skip( 4 * index );
	const int distance = in.readInt();
	if ( distance < 0 )
		reader.throwMalformed();
	in.skip( distance );

	lang::Ptr<TextGroup> group = readGroup( in, ids );
	m_groups.put( m_localeCodes[index], group );
	return group;
}

void TextGroupSet::releaseTextGroup( const lang::String& locale )
{
	if ( locale == ALL_LOCALES )
	{
		// "ALL" drops every group without checking the list.
		m_groups.clear();
		return;
	}
	if ( localeIndex(locale) < 0 )
		lang::throwError( lang::Exception( lang::Format("Trying to release TextGroup for language not present in data file. Language: \"{0}\"", locale) ) );
	m_groups.remove( locale );
}

TextGroup* TextGroupSet::getTextGroup( const lang::String& locale ) const
{
	// A loaded group is returned. Otherwise the exception tells an unlisted locale apart from one
	// that is listed but not loaded.
	const lang::Ptr<TextGroup>* group = m_groups.get( locale );
	if ( group )
		return *group;
	if ( localeIndex(locale) < 0 )
		lang::throwError( lang::Exception( lang::Format("Trying to get TextGroup for language not present in data file. Language: \"{0}\"", locale) ) );
	lang::throwError( lang::Exception( lang::Format("Trying to get TextGroup for language which is not loaded. Language: \"{0}\"", locale) ) );
}


} // game
