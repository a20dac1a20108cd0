/*
 * UIMapDestinationStack.h: UIMapDestinationStack, the pile of destination
 * cards in the world map's bottom-right corner, and its cards,
 * UIMapEventCard_Destination (event cards that take no touches and draw
 * wherever the stack puts them).
 *
 * The front card is the current destination; up to four more lie behind
 * it, shifted and smaller, and the card before it peeks in from the right.
 * A horizontal swipe turns the pile forward or back (it wraps round; the
 * owner hears code 1 when a swipe has turned it), a tap is reported to the
 * owner (code 0). The pile slides in while it is expanded and out when it
 * is not, and swaps its whole list only once it is out of sight; while a
 * swap waits, touches are swallowed. A later list given before the swap
 * replaces the waiting one, so only the last list given shows. Swipe
 * velocities keep their value in a frame of no time. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/style/UISound.h"
#include "game/ui/worldmap/UIMapEventCard.h"

namespace vorn {

class CGameTouchInput;
class CSimEvent;

class UIMapEventCard_Destination : public UIMapEventCard {
	VORN_DECLARE_CLASS()
public:
	UIMapEventCard_Destination(const DBRef& style, CSimEvent* pEvent);
	~UIMapEventCard_Destination() override;

	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	// Turns and scales about its rectangle's centre on the screen.
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

private:
	SUISound m_sndMagnify;
	SUISound m_sndMinimize;
};

class UIMapDestinationStack : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	enum EState : I32 { STATE_IDLE = 0, STATE_TURNING = 1, STATE_PENDING = 2 };
	// Pixels per second per card of distance while turning.
	static constexpr float TURN_SPEED = 2500.0f;
	static constexpr float MIN_SWIPE_WIDTH = 296.0f;
	static constexpr UI32 PILE_DEPTH = 5;

	UIMapDestinationStack(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIMapDestinationStack() override;

	bool OnTouch(SUIInputContext& ctx) override;
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void RefreshText() override;
	void ApplyStyle(const DBRef& style) override;
	// The frame grown by 16 pixels left and up and 200 right and down.
	Rect GetTouchRect() const override;

	// Makes the cards of the list to replace the shown ones once the pile
	// is out of sight; the event's card comes to the front then. False (and
	// nothing changes) for the list already shown or waiting.
	bool SetDestinations(const TArray<CSimEvent*>& list, CSimEvent* pShow);
	// The index of the event among the waiting cards while a swap waits,
	// else among the shown ones; -1 when none holds it.
	I32 FindCard(const CSimEvent* pEvent) const;
	// Turn to the card (idle or turning), or front it after the swap.
	void TurnTo(UI32 index);
	void SetExpanded(bool bExpanded) { m_bExpanded = bExpanded; }
	bool IsExpanded() const { return m_bExpanded; }
	// The front card's event; null for an empty pile or a gone event.
	CSimEvent* GetCurrentEvent() const;
	UIMapEventCard_Destination* GetCard(UI32 index) const;
	UI32 GetCardCount() const { return m_aCards.GetCount(); }
	UI32 GetPendingCount() const { return m_aPending.GetCount(); }
	// The swipe width for a left edge at x0 and a screen right edge SR.
	static float SwipeWidth(float screenRight, float x0);
	// The page counter's text ("3 / 12").
	StringW GetCounterText() const;

	I32 GetState() const { return m_eState; }
	UI32 GetCurrent() const { return m_nCurrent; }
	UI32 GetTarget() const { return m_nTarget; }
	UI32 GetPendingSelect() const { return m_nPendingSelect; }
	float GetExpand() const { return m_fExpand; }
	float GetProgress() const { return m_fProgress; }
	float GetSwipeFwd() const { return m_fSwipeFwd; }
	float GetSwipeFwdVel() const { return m_fSwipeFwdVel; }
	float GetSwipeBack() const { return m_fSwipeBack; }
	float GetSwipeBackVel() const { return m_fSwipeBackVel; }
	bool HasSwipeTouch() const;
	// For tests: set a swipe's offsets and speeds as a release leaves them.
	void SetSwipe(float fwd, float fwdVel, float back, float backVel) {
		m_fSwipeFwd = fwd;
		m_fSwipeFwdVel = fwdVel;
		m_fSwipeBack = back;
		m_fSwipeBackVel = backVel;
	}

private:
	void DropSwipe();
	void ClearSwipe();
	void DrawShadow(CDrawBase* pDraw, const Rect& rect, float f);
	void DrawOne(SUIRenderContext& ctx, UIMapEventCard_Destination* pCard, const Rect& rect, float flip, float scale);

	// The style of the stack and of every card it makes.
	DBRef m_CardStyle;
	TArray<TSmartPtr<UIMapEventCard_Destination>> m_aCards;
	TArray<TSmartPtr<UIMapEventCard_Destination>> m_aPending;
	I32 m_eState = STATE_IDLE;
	UI32 m_nCurrent = 0;
	UI32 m_nTarget = 0;
	UI32 m_nPendingSelect = 0;
	bool m_bExpanded = false;
	float m_fExpand = 0.0f;
	TWeakRef<CGameTouchInput> m_pSwipeTouch;
	float m_fSwipeFwd = 0.0f;
	float m_fSwipeFwdVel = 0.0f;
	float m_fSwipeBack = 0.0f;
	float m_fSwipeBackVel = 0.0f;
	float m_fProgress = 0.0f;
	SUISound m_sndMagnify;
	SUISound m_sndMinimize;
};

} // namespace vorn
