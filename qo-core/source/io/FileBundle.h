#ifndef _IO_FILEBUNDLE_H
#define _IO_FILEBUNDLE_H


#include <io/FileDescriptor.h>
#include <lang/Hash.h>
#include <lang/Hashtable.h>
#include <lang/Object.h>
#include <lang/String.h>


namespace io
{


/**
 * Index of the data-folder files packed into bundle files: for a file
 * name, the bundle file that holds it and the byte range there.
 * Filled once at start-up, then only read, so lookups need no lock.
 */
class FileBundle :
	public lang::Object
{
public:
	/** Empty index. */
	FileBundle();

	/**
	 * Reads the index file's records of name, bundle file, offset and size,
	 * separated by commas or line feeds, and adds one entry per record.
	 * Names and bundle files are joined to basePath. Entries added before
	 * a failure stay.
	 * @exception IOException when the index file cannot be read.
	 * @exception DataCorruptedException when a record is cut short or its
	 * byte range lies outside its bundle file.
	 */
	void				parseIndex( const lang::String& indexName, const lang::String& basePath );

	/** Stores the entry under name exactly as given, replacing an entry of the same name. */
	void				addFile( const lang::String& name, const lang::String& bundleFile, int offset, int size );

	/** True when name is an entry of the index. */
	bool				containsFile( const lang::String& name ) const;

	/**
	 * Bundle file of the entry; valid until the index next changes.
	 * @exception Exception when name is not in the index.
	 */
	const lang::String&	getBundle( const lang::String& name ) const;

	/** @exception Exception when name is not in the index. */
	int					getOffset( const lang::String& name ) const;

	/** @exception Exception when name is not in the index. */
	int					getSize( const lang::String& name ) const;

private:
	lang::Hashtable<lang::String,FileDescriptor,lang::Hash<lang::String> >	m_files;

	const FileDescriptor&	descriptorOf( const lang::String& name ) const;
};


} // io


#endif // _IO_FILEBUNDLE_H
