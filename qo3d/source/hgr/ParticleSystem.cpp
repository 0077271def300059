#include <hgr/ParticleSystem.h>
