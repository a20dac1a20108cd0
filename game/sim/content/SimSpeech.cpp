/*
 * Binds the keys of a speech card to its fields and tests an offered card's required tags against
 * the speaker's.
 */
#include "game/sim/content/SimSpeech.h"

#include "game/scenario/TagList.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimSpeech, CSimCard, "sSpe", "sim_Speech");

CSimSpeech::CSimSpeech() : m_bInstant(false), m_fTimeout(DEFAULT_TIMEOUT) {
	SimBindKey(*this, "req_tags", "", &m_strReqTags);
	SimBindKey(*this, "instant", false, &m_bInstant);
	SimBindKey(*this, "timeout", DEFAULT_TIMEOUT, &m_fTimeout);
}

bool CSpeechValidator::IsValid(const CSimCard* pCard) {
	// The kind is checked first because the cast below is unchecked.
	if (!pCard || !IsKindOf(pCard, &CSimSpeech::s_ClassDesc))
		return false;
	const String& required = static_cast<const CSimSpeech*>(pCard)->GetReqTags();
	return required.IsEmpty() || HasAllTags(m_strTags, required);
}

} // namespace vorn
