/*
 * UIOperativeList.h: UIOperativeList, the scrolling row of operative cards
 * on a station screen: the operatives of one simulation station (its
 * source), kept in step with the campaign by Refresh, which keeps the cards
 * of operatives that stay and flashes new ones in. The player selects a
 * card, drags it out, and drops cards on it: a candidate dropped from the
 * recruitment list on the barracks list runs "sim recruit", an operative
 * recruited this round dropped back runs "sim unrecruit"; the owner then
 * hears code 3 and refreshes every list of its screen. Its style's "bg" is
 * a bar that only gives the list its height; it is never drawn. The source
 * station is not owned (the simulation keeps it). Main thread only.
 */
#pragma once

#include "game/ui/controls/UIImage.h"
#include "game/ui/controls/UIListView.h"

namespace vorn {

class CSimOperative;
class CSimStation;
class UIOperative;

class UIOperativeList : public UIListView {
	VORN_DECLARE_CLASS()
public:
	// Which operatives get a card (null: all), and the cards' sort key.
	using Filter = bool (*)(const CSimOperative* pOperative);
	using SortKey = I32 (*)(const UIOperative* pCard);
	// Owner events beyond the list view's.
	static constexpr I32 EVENT_DROPPED = 3;

	UIOperativeList(CSimStation* pSource, IUICtrlDelegate* pOwner, const DBRef& style, UI32 cardFlags, Filter pfnFilter,
		bool bEmptyPlaces, CSimStation* pPriceSource);
	~UIOperativeList() override;

	// Cards glide to their places every frame.
	void Update(SUIUpdateContext& ctx) override;
	// The side label, under the cards.
	void OnDraw(SUIRenderContext& ctx) override;
	// The empty text and the overlays, over the cards.
	void OnDrawOver(SUIRenderContext& ctx) override;
	void DrawHighlight(SUIRenderContext& ctx) override;
	// The frame's height becomes the "bg" bar's when the style has one.
	void Place(const Rect& frame, const String& placement) override;
	void ApplyStyle(const DBRef& style) override;
	bool OnDrop(IUIItem* pDragged, bool bCommit) override;
	bool OnDragStart(CGameTouchInput& touch) override;
	void OnDragMove(IUIItem* pDragged) override;
	void OnDragEnd(IUIItem* pDragged, IUICtrl* pTarget, bool bDropped) override;

	void Refresh();
	void SetSortKey(SortKey pfnKey) { m_pfnSortKey = pfnKey; }
	void SetSideLabel(bool bOn, const String& textKey) {
		m_bSideLabel = bOn;
		m_sSideLabel = textKey;
	}

	CSimStation* GetSource() const { return m_pSource; }
	UI32 GetCardFlags() const { return m_uiCardFlags; }
	// The "bg" bar's height, 0 without one.
	float GetBarHeight() const { return m_fBarHeight; }
	// The card of that operative id (exact bytes), or null.
	UIOperative* FindCard(const String& name) const;
	UI32 CountCards() const;

private:
	// Recruits or unrecruits the dragged card; bCommit false only asks.
	bool DropFromList(UIOperativeList& from, UIOperative& card, bool bCommit);
	// Runs the line, tells the owner and flashes the operative's new card.
	void AfterDrop(const String& line, const String& name);

	UI32 m_uiCardFlags;
	bool m_bEmptyPlaces;
	bool m_bSideLabel = false;
	bool m_bFirstFill = true;
	String m_sSideLabel;
	CSimStation* m_pSource;
	Filter m_pfnFilter;
	SortKey m_pfnSortKey = nullptr;
	CSimStation* m_pPriceSource;
	SUIImage m_imgOverlayLeft;
	SUIImage m_imgOverlayRight;
	float m_fBarHeight = 0.0f;
};

} // namespace vorn
