/*
 * UIMapEvent.h: UIMapEvent, the view "map_event" in which the player answers
 * the campaign's current world-map event: the event card (dealt and drawn
 * for a travel encounter, turned into place otherwise), a header naming the
 * kind of encounter, and a card stack of one action card per option. The
 * view follows the current event by itself: it builds its content for it,
 * rebuilds when the event changes and closes when there is none. A
 * confirmed card's command runs on the console, after the consume blink
 * when the option uses something up; an option that keeps the event open
 * can be taken again. Modal: touches no child takes stop here. Main thread
 * only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class CSimEvent;
class UICardStackCtrl;
class UIMapEventCard_Animated;
class UIStaticTextCtrl;
class UIWorldMapSquad;

class UIMapEvent : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// Seconds from a confirmation to the command when a use is consumed.
	static constexpr float CONSUME_DELAY = 0.7f;

	UIMapEvent();
	~UIMapEvent() override;

	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void OnParentResize(const Rect& parentFrame) override;
	bool IsModal() const override { return true; }
	// The stack's report of a confirmed card.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;

	void Build(CSimEvent* pEvent, bool bPlaced);
	void Layout();
	UIWorldMapSquad* FindSquadPanel() const;

	UICardStackCtrl* GetCardStack() const;
	UIMapEventCard_Animated* GetEventCard() const;
	UIStaticTextCtrl* GetHeader() const;
	const String& GetEventName() const { return m_sEventName; }
	float GetTimer() const { return m_fTimer; }
	bool IsDecided() const { return m_bDecided; }
	const String& GetPendingCommand() const { return m_sPendingCommand; }
	float GetCommandDelay() const { return m_fCommandDelay; }
	float GetBackdrop() const { return m_fBackdrop; }

private:
	String m_sEventName;
	float m_fTimer = 0.0f;
	TWeakRef<IUIItem> m_wCardStack;
	TWeakRef<IUIItem> m_wEventCard;
	TWeakRef<IUIItem> m_wSquadPanel;
	TWeakRef<IUIItem> m_wHeader;
	bool m_bDecided = false;
	String m_sPendingCommand;
	float m_fCommandDelay = 0.0f;
	float m_fBackdrop = 0.0f;
};

} // namespace vorn
