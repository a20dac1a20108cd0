/*
 * DBParticleEmitter.h: the database node kind of particle emitters. The
 * database constructor registers it through RegisterWorldNodeKinds
 * (DBKinds.h); the engine world fills in its behaviour.
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

#include "engine/db/DBNode.h"

namespace vorn {

class CDBParticleEmitter : public CDBNode {
	VORN_DECLARE_DBNODE(CDBParticleEmitter)
};

} // namespace vorn
