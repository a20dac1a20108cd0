/*
 * DBAudioDefs.h: the database node kinds of audio definitions: an output and
 * the simple-delay, multi-tap, reverb and filter effects. The database
 * constructor registers them (in registration phase 2, after the value
 * kinds) through RegisterAudioNodeKinds (DBKinds.h); audio fills in their
 * behaviour.
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

#include "engine/db/DBNode.h"

namespace vorn {

class CDBAudioOutputDef : public CDBNode {
	VORN_DECLARE_DBNODE(CDBAudioOutputDef)
};

class CDBAudioEffectDef_SimpleDelay : public CDBNode {
	VORN_DECLARE_DBNODE(CDBAudioEffectDef_SimpleDelay)
};

class CDBAudioEffectDef_MultiTap : public CDBNode {
	VORN_DECLARE_DBNODE(CDBAudioEffectDef_MultiTap)
};

class CDBAudioEffectDef_Reverb : public CDBNode {
	VORN_DECLARE_DBNODE(CDBAudioEffectDef_Reverb)
};

class CDBAudioEffectDef_Filter : public CDBNode {
	VORN_DECLARE_DBNODE(CDBAudioEffectDef_Filter)
};

} // namespace vorn
