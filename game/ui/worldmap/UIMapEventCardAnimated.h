/*
 * UIMapEventCardAnimated.h: UIMapEventCard_Animated, the event card of the
 * map event view. A travel encounter's card is dealt face down onto a small
 * deck of card backs under the "tap_to_draw" prompt; a tap draws it face up
 * to the screen's centre, the next puts it in its own rectangle. Any other
 * event's card is made placed and only turns over into its rectangle. Its
 * motion eases a fixed share of the way per 1/60 s; the turn is at most one
 * full turn a second. Until placed it takes every touch offered to it.
 * Main thread only.
 */
#pragma once

#include "game/ui/worldmap/UIMapEventCard.h"

namespace vorn {

class UIMapEventCard_Animated : public UIMapEventCard {
	VORN_DECLARE_CLASS()
public:
	enum EState : I32 { STATE_DEALT = 0, STATE_DRAWN = 1, STATE_PLACED = 2 };

	UIMapEventCard_Animated(const DBRef& style, CSimEvent* pEvent, const Vec2f& mapPosition, bool bPlaced);
	~UIMapEventCard_Animated() override;

	// The start pose (face down, small, tilted near the centre); the
	// rectangle is only the placed target. A dealt card plays its appear
	// sound.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	// The deck and the prompt under the card while dealt.
	void OnDraw(SUIRenderContext& ctx) override;
	// Until placed: a tap draws or places the card, any other touch is
	// swallowed.
	bool OnTouch(SUIInputContext& ctx) override;
	void OnActivate(I32 reason) override;
	void ApplyStyle(const DBRef& style) override;

	I32 GetState() const { return m_eState; }
	float GetDeckAlpha() const { return m_fDeckAlpha; }
	float GetDeckSpread() const { return m_fDeckSpread; }
	float GetDeckScale() const { return m_fDeckScale; }
	const SUISound& GetAppearSound() const { return m_sndAppear; }
	// The viewport's centre of the interface's batcher.
	static Vec2f ScreenCentre();

private:
	float m_fDeckAlpha = 0.0f;
	float m_fDeckSpread = 0.0f;
	float m_fDeckScale = 0.3f;
	I32 m_eState = STATE_DEALT;
	SUISound m_sndAppear;
};

} // namespace vorn
