/*
 * UIOpSheetCards.h: the operative sheet's group row: the group covers side
 * by side, 12 apart, in a horizontally scrolling row whose edges fade into
 * its background. A cover that closes is scrolled into view; one that opens
 * is followed for a second while it grows; a tapped card of an open cover is
 * shown enlarged by a zoom item laid over the whole screen. Touches inside
 * the row never reach the sheet behind it. The groups come from an
 * operative card's snapshot (SetOperative). Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/ui/controls/UIScrollView.h"

namespace vorn {

class UIOperative;
class UIOpSheetCover;
class UIZoomProperty;

class UIOpSheetCards : public UIScrollView, public IUICtrlDelegate {
	VORN_DECLARE_CLASS()
public:
	// The gap between two covers; how long an opened cover is followed.
	static constexpr float COVER_GAP = 12.0f;
	static constexpr float FOLLOW_TIME = 1.0f; // seconds
	// The zoom area around a tapped card: its size as parts of the card's,
	// its top above the card's centre as a part of its own height.
	static constexpr float ZOOM_AREA = 1.55f;
	static constexpr float ZOOM_AREA_TOP = 0.65f;
	// The edge fades' width, and the least at the row's ends.
	static constexpr float FADE_WIDTH = 24.0f;
	static constexpr float FADE_END_WIDTH = 6.0f;
	static constexpr float FADE_RANGE = 20.0f;

	UIOpSheetCards(IUICtrlDelegate* pOwner, const DBRef& style);
	~UIOpSheetCards() override;

	// Taken whenever the touch lies on the row, whatever the scrolling did.
	bool OnTouch(SUIInputContext& ctx) override;
	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	void OnUpdate(SUIUpdateContext& ctx) override;
	// Lays the covers out, after they updated their widths.
	void OnPostUpdate(SUIUpdateContext& ctx) override;
	// The edge fades.
	void OnDrawOver(SUIRenderContext& ctx) override;
	// The covers' clicks; 0 for any other sender.
	I32 OnCtrlEvent(IUICtrl* pSender, I32 code) override;
	bool AllowDrop(IUICtrl* pCtrl, IUIItem* pDragged) override {
		(void)pCtrl;
		(void)pDragged;
		return false;
	}

	// The groups of the card's operative, in order: afflictions, skills,
	// traits, mutations, gear (each only when it applies; gear always). A
	// null card empties the row.
	void SetOperative(UIOperative* pCard);
	// The cover as a child of that name; the row lays it out.
	void AddGroup(UIOpSheetCover* pCover, const char* name);

	// The fades' widths for the scroller's position now.
	float GetLeftFadeWidth() const;
	float GetRightFadeWidth() const;

	void SetOperativeCard(UIOperative* pCard);
	UIOperative* GetOperativeCard() const;
	float GetFollowTime() const { return m_fFollowTime; }
	UIOpSheetCover* GetFollowTarget() const;
	UIZoomProperty* GetZoomItem() const;

private:
	TWeakRef<UIOperative> m_OperativeCard;
	float m_fFollowTime = 0.0f;
	TWeakRef<UIOpSheetCover> m_FollowTarget;
	TWeakRef<UIZoomProperty> m_ZoomItem;
};

} // namespace vorn
