// The common operative effect card: its keys and the neutral hooks.
#include "game/sim/operatives/SimOperativeEffect.h"

#include "game/sim/operatives/SimOperativeInternal.h"
#include "game/scenario/TagList.h"
#include "game/sim/SimDisplayText.h"

namespace vorn {

// Builds the base card on which the specific effect kinds rest. The constructor ties each data key
// to a member and gives its default, so a card with no data has amount 0 and factor 1. Title and
// text are looked up by the card's name in a separate entry at the time of the call. Hooks not
// overridden here keep the interface's do-nothing versions.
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

DBConstRef CSimOperativeEffect::GetTitleDescription() const { return MakeTitleDescriptionRef(GetName().GetText()); }

void CSimOperativeEffect::ApplySquadTags(CSimOperative* pOperative, String& tags) const {
	(void)pOperative;
	// Adds to the caller's list, so several cards can contribute to one string in turn.
	if (!m_strSquadTags.IsEmpty())
		AddTags(tags, m_strSquadTags);
}

bool CSimOperativeEffect::UseCharge(CSimOperative* pOperative) const {
	(void)pOperative;
	// The interface answers false, but a plain card grants the use without consulting
	// "charge_count" or recording anything. A kind that limits its uses has to override this.
	return true;
}

const String& CSimOperativeEffect::GetTitle() const {
	// As GetNodeActionTitle, by reference into the entry: a present, empty
	// "action_title" stays empty.
	const DBConstRef entry = GetTitleDescription();
	// An entry with only "title" yields that title; with neither key the shared empty string is
	// returned.
	return entry.GetString("action_title", entry.GetString("title", EmptyString()));
}

const String& CSimOperativeEffect::GetDescription() const {
	const DBConstRef entry = GetTitleDescription();
	return entry.GetString("action_text", entry.GetString("text", EmptyString()));
}

} // namespace vorn
