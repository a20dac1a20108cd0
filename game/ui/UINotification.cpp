/*
 * Creates the banner with the "notification" style and keeps the content it was last given;
 * SetContent leaves the suppressed flag as it is.
 */
#include "game/ui/UINotification.h"

#include "game/ui/UIStyles.h"

namespace vorn {

VORN_DEFINE_CLASS(UINotification, IUIView);

UINotification::UINotification() : IUIView(GetUIStyle("notification")) {}

UINotification::~UINotification() {}

void UINotification::SetContent(const SUIImage& portrait, const String& textKey, const String& dismissKey, bool bHint) {
	m_Portrait = portrait;
	m_TextKey = textKey;
	m_DismissKey = dismissKey;
	m_bHint = bHint;
}

} // namespace vorn
