/*
 * UIOpSheetCover.h: one group of an operative's properties in the sheet's
 * group row: a title bar, a cover card with its picture and the group's
 * titles, and the group's property cards beside it, peeking out 7 pixels
 * each while the stack is closed and sliding out into a row as it opens.
 * A tap on the cover (or on a closed stack) opens or closes it; a tap on a
 * card of an open stack only tells the owner, which may zoom that card.
 * The afflictions' cover writes the trauma count and the affliction's
 * description instead of the titles. Covers never take key focus. Main
 * thread only.
 */
#pragma once

#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIImage.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/style/UISound.h"

namespace vorn {

class UIOpSheetCover : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// The cards peeking out of a closed stack, the gap between open cards,
	// the gap under the title bar.
	static constexpr float CLOSED_STEP = 7.0f;
	static constexpr float OPEN_GAP = 10.0f;
	static constexpr float TITLE_GAP = 6.0f;

	// H is the item's height: the title bar and the cover card under it.
	UIOpSheetCover(IUIOpPropertyContainer* pContainer, IUICtrlDelegate* pDelegate, const DBRef& style,
		const String& titleKey, float H);
	~UIOpSheetCover() override;

	bool OnTouch(SUIInputContext& ctx) override;
	void OnActivate(I32 reason) override;
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void RefreshText() override;
	bool IsEnabled() const override { return false; }
	bool UpdateWhenHidden() const override { return true; }
	void ApplyStyle(const DBRef& style) override;
	// The cover card's lower part, from x for the width w.
	virtual void DrawDescription(CDrawBase* pDraw, float x, float y, float w, float alpha) const;

	// The cover card's rectangle and card i's, for the cover's position and
	// the item's height in one coordinate space.
	Rect GetCoverRect(const Vec2f& pos, float h) const;
	Rect GetCardRect(const Vec2f& pos, float h, I32 index) const;

	IUIOpPropertyContainer* GetContainer() const { return m_spContainer; }
	const String& GetTitleKey() const { return m_sTitleKey; }
	bool IsOpen() const { return m_bOpen; }
	float GetProgress() const { return m_fProgress; }
	I32 GetTouchedCard() const { return m_iTouchedCard; }
	I32 GetZoomedCard() const { return m_iZoomedCard; }
	// The card a zoom item shows, kept out of the stack while it lives.
	void SetZoom(I32 card, IUIItem* pZoomItem);
	float GetCoverWidth() const { return m_fCoverWidth; }
	float GetCoverHeight() const { return m_fCoverHeight; }
	float GetCardWidth() const { return m_fCardWidth; }
	float GetCardHeight() const { return m_fCardHeight; }
	float GetClosedWidth() const { return m_fClosedWidth; }
	float GetOpenWidth() const { return m_fOpenWidth; }
	SUISound& GetZoomInSound() { return m_SndZoomIn; }
	SUISound& GetZoomOutSound() { return m_SndZoomOut; }

protected:
	const Color4& GetTitleColor() const { return m_TitleColor; }

private:
	float StackStep() const;

	TSmartPtr<IUIOpPropertyContainer> m_spContainer;
	String m_sTitleKey;
	float m_fCoverWidth = 0.0f;
	float m_fCoverHeight = 0.0f;
	float m_fCardWidth = 0.0f;
	float m_fCardHeight = 0.0f;
	float m_fClosedWidth = 0.0f;
	float m_fClosedHeight = 0.0f;
	float m_fOpenWidth = 0.0f;
	float m_fOpenHeight = 0.0f;
	float m_fWidth = 0.0f;
	float m_fHeight = 0.0f;
	float m_fProgress = 0.0f;
	bool m_bOpen = false;
	I32 m_iTouchedCard = -1;
	I32 m_iZoomedCard = -1;
	TWeakRef<IUIItem> m_ZoomItem;
	SUIImage m_BoxImage;
	Color4 m_CardColor {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_TitleColor {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_DisabledTitleColor {1.0f, 1.0f, 1.0f, 1.0f};
	SUISound m_SndExpand;
	SUISound m_SndCollapse;
	SUISound m_SndZoomIn;
	SUISound m_SndZoomOut;
};

class UIOpSheetCoverAfflictions : public UIOpSheetCover {
	VORN_DECLARE_CLASS()
public:
	using UIOpSheetCover::UIOpSheetCover;
	~UIOpSheetCoverAfflictions() override;

	void SetTourist(bool bTourist) { m_bTourist = bTourist; }
	void DrawDescription(CDrawBase* pDraw, float x, float y, float w, float alpha) const override;

private:
	bool m_bTourist = false;
};

} // namespace vorn
