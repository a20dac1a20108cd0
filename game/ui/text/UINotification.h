/*
 * UINotification.h: the speech-bubble banner at the top of a gameplay
 * screen through which tutorial messages and hints reach the player: a
 * speaker portrait, a message revealed word by word and, once it is whole,
 * a prompt to tap it away. It slides down when a message arrives and back
 * up when the message goes; new content waits until the old has slid out.
 * Tapping a revealed message away records its dismiss key as true in the
 * campaign's "ui" node, which is how the tutorial knows a hint is done.
 *
 * The gameplay interface keeps one under "main_view", hands it the message
 * of "set_hint_message" every frame and suppresses it while a station
 * screen or a popup is open. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UIFont.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/style/UISound.h"

namespace vorn {

// A key the interface may read or write under the campaign's "ui" node: a
// plain name of letters, digits and "_". Anything else ("", "a.b",
// "/game.ui.styles", "..") would name no flag, or another node.
bool IsPlainUIKey(const String& key);

class UINotification : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// Styled by "notification".
	UINotification();
	~UINotification() override;

	// New content (a text key other than the shown one) waits for the
	// banner to slide out; the shown message again changes nothing.
	void SetContent(const SUIImage& portrait, const String& textKey, const String& dismissKey, bool bHint);
	void SetSuppressed(bool bSuppressed) { m_bSuppressed = bSuppressed; }
	// Records the shown message as done, unless it is "nodismiss".
	void Dismiss();

	bool OnTouch(SUIInputContext& ctx) override;
	// Completes the reveal; on a whole message, dismisses it.
	void OnActivate(I32 reason) override;
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void RefreshText() override;
	bool UpdateWhenHidden() const override { return true; }
	void ApplyStyle(const DBRef& style) override;

	const SUIImage& GetPortrait() const { return m_Portrait; }
	const String& GetTextKey() const { return m_TextKey; }
	// "nodismiss" for a message that cannot be tapped away.
	const String& GetDismissKey() const { return m_DismissKey; }
	bool IsHint() const { return m_bHint; }
	const String& GetQueuedTextKey() const { return m_QueuedTextKey; }
	bool IsSuppressed() const { return m_bSuppressed; }
	bool IsDismissed() const { return m_bDismissed; }
	float GetAppear() const { return m_fAppear; }
	I32 GetTextLength() const { return m_iTextLength; }
	I32 GetRevealed() const { return m_iRevealed; }
	float GetPromptAlpha() const { return m_fPromptAlpha; }
	const Rect& GetPortraitRect() const { return m_PortraitRect; }
	const Rect& GetTextRect() const { return m_TextRect; }

private:
	void Swap();
	// The label from the text key with the marker that hides what follows.
	void SetMarker(I32 position);

	SUIImage m_Portrait;
	String m_TextKey;
	String m_DismissKey;
	bool m_bHint = false;
	SUIImage m_QueuedPortrait;
	String m_QueuedTextKey;
	String m_QueuedDismissKey;
	bool m_bQueuedHint = false;
	float m_fAppear = 0.0f;
	bool m_bDismissed = true;
	bool m_bSuppressed = false;
	I32 m_iTextLength = 0;
	I32 m_iRevealed = 0;
	float m_fPromptAlpha = 0.0f;
	Rect m_PortraitRect;
	Rect m_TextRect;
	Color4 m_ColBg;
	Color4 m_ColMessage;
	Color4 m_ColDismiss;
	SUIFont m_FontMessage {0};
	SUIFont m_FontDismiss {0};
	SUISound m_SndAppear;
	SUISound m_SndDismiss;
	SUISound m_SndTextType;
};

} // namespace vorn
