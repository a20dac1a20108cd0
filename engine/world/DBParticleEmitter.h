/*
 * DBParticleEmitter.h: the database node kind of particle emitters.
 * RegisterWorldNodeKinds hands it to the database's kind table; the engine
 * application passes it to SetDBKindRegistrations (DBKinds.h). The engine
 * world fills in its behaviour.
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"

namespace vorn {

class CDBParticleEmitter : public CDBNode {
	VORN_DECLARE_DBNODE(CDBParticleEmitter)
};

// Hands this library's rows of the database's kind table to the table.
void RegisterWorldNodeKinds(CDBKindTable& table);

} // namespace vorn
