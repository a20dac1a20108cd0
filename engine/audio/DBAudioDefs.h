/*
 * DBAudioDefs.h: the database node kinds of audio definitions: an output and
 * the simple-delay, multi-tap, reverb and filter effects. RegisterAudioNodeKinds
 * hands them to the database's kind table (registered in phase 2, after the
 * value kinds); the engine application passes it to SetDBKindRegistrations
 * (DBKinds.h). Audio fills in their behaviour.
 * Nodes are reference counted and live in the database tree. Main thread only.
 */
#pragma once

#include "engine/db/DBKinds.h"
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

// Hands this library's rows of the database's kind table to the table.
void RegisterAudioNodeKinds(CDBKindTable& table);

} // namespace vorn
