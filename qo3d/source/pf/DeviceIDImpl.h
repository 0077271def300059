#ifndef _PF_DEVICEIDIMPL_H
#define _PF_DEVICEIDIMPL_H


#include <lang/Object.h>
#include <lang/String.h>


namespace pf
{


/**
 * Encoding table of device identifier hashes. Its order is our own and never
 * changes, since the text must stay the same for one device; only the first
 * 64 of its 66 characters are used.
 */
extern const char* const base64Codes;


/**
 * The platform side of pf::DeviceID. The identifier that goes into the hash
 * is already application-specific: the machine's own identity is passed
 * through a keyed hash first and never used as it is.
 */
class DeviceIDImpl :
	public lang::Object
{
public:
	/** Where the machine's identity is read from. */
	static const char* const	MACHINE_ID_FILE;

	/** File of the application-data folder that keeps a random identifier on machines without one. */
	static const char* const	FALLBACK_FILE_NAME;

	/** Length in characters of the identifier that getDeviceIdentifier returns. */
	static const int			IDENTIFIER_LENGTH = 40;

	/** machineIdFile: a file in the machine-id format; tests give their own. */
	explicit DeviceIDImpl( const lang::String& machineIdFile = MACHINE_ID_FILE );

	/** hashIdentifier of getDeviceIdentifier. */
	lang::String	getDeviceIDHash() const;

	/**
	 * The application-specific identifier of this machine: 40 lowercase hex
	 * digits derived from the machine identity with a keyed hash, or a random
	 * value stored once in the application-data folder when the machine has
	 * no identity file.
	 */
	lang::String	getDeviceIdentifier() const;

	/**
	 * The SHA-1 digest of the identifier's bytes in a buffer as long as the
	 * identifier rounded up to whole groups of three (zero-filled past the
	 * digest), written four characters per group from base64Codes.
	 * @exception lang::OutOfMemoryException when the buffer cannot be allocated.
	 */
	static lang::String	hashIdentifier( const lang::String& identifier );

private:
	lang::String	m_machineIdFile;
};


} // pf


#endif // _PF_DEVICEIDIMPL_H
