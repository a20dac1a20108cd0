/*
 * Adds the creator of the particle emitter node kind to the database's kind table.
 */
#include "engine/world/DBParticleEmitter.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBParticleEmitter, CDBNode, dbkind::ParticleEmitter);

void RegisterWorldNodeKinds(CDBKindTable& table) { table.Add(&CDBParticleEmitter::s_Creator); }

} // namespace vorn
