/*
 * UIClaimButtonCtrl.h: the mail client's claim button. A push button drawn
 * as a bar whose colour pulses while it can be pressed, with the claim's
 * label, an optional progress suffix such as " (2/3)", the claim's cost as
 * icon-and-amount entries (each in the disabled text colour when the
 * player cannot afford it) and the button's icon at its right end. Its
 * owner sets it up every update: enabled, claimed, the label key, the
 * progress counters and the cost; a press reports clicked after the
 * button's press delay. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "game/sim/mail/SimMailClaim.h"
#include "game/ui/controls/UIButtonCtrl.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

// One requirement as the button shows it.
struct SUIClaimCost {
	SUIImage m_Image;
	float m_fScale = 1.0f;
	I32 m_iAmount = 0;
	bool m_bAffordable = false; // the player's stock holds the amount
};

class UIClaimButtonCtrl : public UIButtonCtrl {
	VORN_DECLARE_CLASS()
public:
	UIClaimButtonCtrl(IUICtrlDelegate* pDelegate, const DBRef& style, const String& textKey);
	~UIClaimButtonCtrl() override;

	// The entries of the resource requirements (kinds 0 to 3), each held
	// against the player's stock as it is now; other kinds are skipped.
	void SetCost(const MailClaimList& requirements);
	void SetClaimed(bool bClaimed) { m_bClaimed = bClaimed; }
	// A total of 2 or more adds " (current/total)" to the label.
	void SetProgress(UI32 uiCurrent, UI32 uiTotal) {
		m_uiProgressCurrent = uiCurrent;
		m_uiProgressTotal = uiTotal;
	}

	// The pulse runs and the button is hinted while it is enabled.
	void OnUpdate(SUIUpdateContext& ctx) override;
	// The bar, the label, the cost entries and, when enabled, the icon; no
	// boxes, shadow or focus frame.
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	// The label as drawn: with the progress suffix.
	StringW GetShownLabel() const;
	// For a frame on screen: where the label and the cost entries go.
	void GetAreas(const Rect& frame, Rect& label, Rect& cost) const;

	const TArray<SUIClaimCost>& GetCosts() const { return m_aCosts; }
	bool IsClaimed() const { return m_bClaimed; }
	float GetPulsePhase() const { return m_fPulsePhaseClaim; }
	float GetPulseValue() const { return m_fPulseValue; }

private:
	TArray<SUIClaimCost> m_aCosts;
	UI32 m_uiProgressCurrent = 0;
	UI32 m_uiProgressTotal = 0;
	bool m_bClaimed = false;
	float m_fPulseSpeedClaim = 6.283f; // radians per second
	float m_fPulsePhaseClaim = 0.0f;
	float m_fPulseValue = 0.5f;
	float m_fPulseLow = 0.0f;
	float m_fPulseHigh = 1.0f;
	Color4 m_ColFramePulseA;
	Color4 m_ColFramePulseB;
	Color4 m_ColTextClaimed;
};

} // namespace vorn
