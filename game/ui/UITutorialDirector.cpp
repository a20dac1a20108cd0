/*
 * Holds one message at a time: a new one overwrites all four fields, and shutting down stores an
 * empty one.
 */
#include "game/ui/UITutorialDirector.h"

namespace vorn {

void CUITutorialDirector::Shutdown() { ShowHintMessage(SUIImage(), String(), String(), false); }

void CUITutorialDirector::ShowHintMessage(const SUIImage& portrait, const String& textKey, const String& dismissKey,
                                          bool bHint) {
	m_Portrait = portrait;
	m_TextKey = textKey;
	m_DismissKey = dismissKey;
	m_bHint = bHint;
}

} // namespace vorn
