/*
 * UIMapOperative.h: the operative card of the world-map squad panel. It
 * reads its operative from the squad every frame (a member gone from the
 * squad keeps its last snapshot), previews the change an event option
 * would make (green for a gain, red for a loss, an outline pulsing round
 * the card while the change is active, new trauma quarters blinking),
 * greys out with the missing stamp fading in once marked lost, and shows
 * the operative's current speech line in a bubble. Main thread only.
 */
#pragma once

#include "game/ui/operative/UIOperative.h"
#include "game/ui/operative/UITraumaChange.h"

namespace vorn {

class UIMapOperative : public UIOperative {
	VORN_DECLARE_CLASS()
public:
	// A tourist given the exposure meter shows happiness instead.
	UIMapOperative(const ISimOperative* pOperative, const DBRef& style, UI32 flags);
	~UIMapOperative() override;

	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	// An active change is taken whole; an inactive one only ends the
	// preview (its deltas stay for the outline's fade).
	void SetChange(const STraumaChange& change);
	const STraumaChange& GetChange() const { return m_Change; }
	// Once: the lost time then runs from 0 to 1 over a second.
	void MarkLost();
	bool IsLost() const { return m_bLost; }
	float GetLostTime() const { return m_fLostTime; }
	float GetHighlight() const { return m_fHighlight; }

private:
	void DrawSpeech(CDrawBase* pDraw, const Rect& r, float a) const;

	STraumaChange m_Change;
	bool m_bLost = false;
	float m_fLostTime = 0.0f;
	float m_fHighlight = 0.0f;
	SUIOscillator m_Pulse;
	Color4 m_ColHighlight;
};

} // namespace vorn
