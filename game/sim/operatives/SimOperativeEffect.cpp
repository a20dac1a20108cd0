// The common operative effect card: its keys and the neutral hooks.
#include "game/sim/operatives/SimOperativeEffect.h"

#include "game/sim/operatives/SimOperativeInternal.h"
#include "game/sim/content/SimTags.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimOperativeEffect, CSimCard, "sSoe", "sim_OpEffect");

CSimOperativeEffect::CSimOperativeEffect() {
	SimBindKey(*this, "squad_tags", "", &m_strSquadTags);
	SimBindKey(*this, "speech_tags", "", &m_strSpeechTags);
	SimBindKey(*this, "charge_context", "", &m_strChargeContext);
	SimBindKey(*this, "charge_count", I32(0), &m_iChargeCount);
	SimBindKey(*this, "amount", I32(0), &m_iAmount);
	SimBindKey(*this, "factor", Real(1.0f), &m_fFactor);
	SimBindKey(*this, "snd_consume", "", &m_strSndConsume);
}

CSimOperativeEffect::~CSimOperativeEffect() {}

void CSimOperativeEffect::RegisterCreators(CDatabase& db) { CSimOperativeEffect::RegisterCreator(db); }

DBConstRef CSimOperativeEffect::GetTitleDescription() const { return SimOp::TitleDescription(GetName()); }

void CSimOperativeEffect::ApplySquadTags(CSimOperative* pOperative, String& tags) const {
	(void)pOperative;
	if (!m_strSquadTags.IsEmpty())
		AddTags(tags, m_strSquadTags);
}

bool CSimOperativeEffect::UseCharge(CSimOperative* pOperative) const {
	(void)pOperative;
	return true;
}

const String& CSimOperativeEffect::GetTitle() const {
	const DBConstRef entry = GetTitleDescription();
	const String& action = entry.GetString("action_title", EmptyString());
	return action.IsEmpty() ? entry.GetString("title", EmptyString()) : action;
}

const String& CSimOperativeEffect::GetDescription() const {
	const DBConstRef entry = GetTitleDescription();
	const String& action = entry.GetString("action_text", EmptyString());
	return action.IsEmpty() ? entry.GetString("text", EmptyString()) : action;
}

} // namespace vorn
