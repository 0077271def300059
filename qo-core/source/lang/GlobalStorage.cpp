/*
 * Defines the single instance; as a static, it starts zero-filled before any constructor runs.
 */
#include <lang/GlobalStorage.h>


namespace lang
{


GlobalStorage GlobalStorage::sm_instance;


} // lang
