/*
 * UITutorialDirector.h: CUITutorialDirector, the part of every gameplay
 * interface that decides what the player is being guided towards and
 * tells the screens through UI commands. For now it keeps the last
 * message set from outside (ShowHintMessage: the mission's "ui_notify"
 * and its objective messages); the tutorial steps and the contextual
 * hints are not decided yet. A plain member of its gameplay interface,
 * shut down by the interface's destructor. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/ui/UIImage.h"

namespace vorn {

class CUITutorialDirector {
public:
	// Withdraws the message.
	void Shutdown();
	// The message stays until another one arrives or the director shuts
	// down. dismissKey: the flag of the campaign's ui node that dismissing
	// sets, or "nodismiss".
	void ShowHintMessage(const SUIImage& portrait, const String& textKey, const String& dismissKey, bool bHint);

	const SUIImage& GetPortrait() const { return m_Portrait; }
	const String& GetTextKey() const { return m_TextKey; }
	const String& GetDismissKey() const { return m_DismissKey; }
	bool IsHint() const { return m_bHint; }

private:
	SUIImage m_Portrait;
	String m_TextKey;
	String m_DismissKey;
	bool m_bHint = false;
};

} // namespace vorn
