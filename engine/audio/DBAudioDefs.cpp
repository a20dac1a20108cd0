#include "engine/audio/DBAudioDefs.h"

namespace vorn {

VORN_DEFINE_DBNODE(CDBAudioOutputDef, CDBNode, dbkind::AudioOutputDef);
VORN_DEFINE_DBNODE(CDBAudioEffectDef_SimpleDelay, CDBNode, dbkind::AudioEffectSimpleDelay);
VORN_DEFINE_DBNODE(CDBAudioEffectDef_MultiTap, CDBNode, dbkind::AudioEffectMultiTap);
VORN_DEFINE_DBNODE(CDBAudioEffectDef_Reverb, CDBNode, dbkind::AudioEffectReverb);
VORN_DEFINE_DBNODE(CDBAudioEffectDef_Filter, CDBNode, dbkind::AudioEffectFilter);

void RegisterAudioNodeKinds(CDBKindTable& table) {
	table.Add(&CDBAudioOutputDef::s_Creator);
	table.Add(&CDBAudioEffectDef_SimpleDelay::s_Creator);
	table.Add(&CDBAudioEffectDef_MultiTap::s_Creator);
	table.Add(&CDBAudioEffectDef_Reverb::s_Creator);
	table.Add(&CDBAudioEffectDef_Filter::s_Creator);
}

} // namespace vorn
