/*
 * UINotification.h: the banner at the top of a gameplay screen through
 * which tutorial messages and hints reach the player: a speaker portrait,
 * a message key and the key that dismissing the message records. The
 * gameplay interface keeps one under "main_view", hands it the message of
 * "set_hint_message" every frame and suppresses it while a station screen
 * or a popup is open. For now the banner keeps what it is given; it does
 * not draw, slide or take touches yet. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/ui/UIImage.h"
#include "game/ui/UIView.h"

namespace vorn {

class UINotification : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// Styled by "notification".
	UINotification();
	~UINotification() override;

	void SetContent(const SUIImage& portrait, const String& textKey, const String& dismissKey, bool bHint);
	void SetSuppressed(bool bSuppressed) { m_bSuppressed = bSuppressed; }

	const SUIImage& GetPortrait() const { return m_Portrait; }
	const String& GetTextKey() const { return m_TextKey; }
	// "nodismiss" for a message that cannot be tapped away.
	const String& GetDismissKey() const { return m_DismissKey; }
	bool IsHint() const { return m_bHint; }
	bool IsSuppressed() const { return m_bSuppressed; }

private:
	SUIImage m_Portrait;
	String m_TextKey;
	String m_DismissKey;
	bool m_bHint = false;
	bool m_bSuppressed = false;
};

} // namespace vorn
