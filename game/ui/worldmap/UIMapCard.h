/*
 * UIMapCard.h: IUIMapCard, the base of every world-map card: a card-stack
 * item with a title and a description (already in the player's language),
 * a background picture chosen by the biome under the card's map position,
 * a foreground picture, the card colours, and the three drawings the
 * subclasses' faces share: the back, the picture area and the title. A map
 * card takes no touches; the stack or view that shows it decides. Main
 * thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/text/String.h"
#include "game/ui/controls/UICardStack.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class IUIMapCard : public IUICardStackItem {
	VORN_DECLARE_CLASS()
public:
	// The biome is that of the map position; its card background becomes
	// the background picture (none without a biome definition).
	IUIMapCard(const DBRef& style, const Vec2f& mapPosition);
	~IUIMapCard() override;

	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	void RefreshText() override {}
	void ApplyStyle(const DBRef& style) override;

	// The back of the card ("BG_CARD_COVER" stretched over the rectangle).
	virtual void DrawCover(CDrawBase* pDraw, const Rect& rect, float alpha);
	// The picture area: the background (or the foreground) covering the
	// rectangle at its own aspect, centred and overhanging; black without
	// any picture. The foreground goes over it unless the style ignores it.
	void DrawBackground(CDrawBase* pDraw, const Rect& rect, float alpha);
	// The title centred in the rectangle at 1.0 down to 0.8, wrapped, and
	// smaller still when its wrapped height would not fit.
	void DrawTitle(CDrawBase* pDraw, const Rect& rect, const Color4& color, float alpha);
	// The draw scale DrawTitle uses for the title in that rectangle.
	float TitleScale(CDrawBase* pDraw, const Rect& rect);
	// The rectangle DrawBackground fills for the picture in that rectangle.
	Rect PictureRect(const Rect& rect) const;

	const StringW& GetTitle() const { return m_sTitle; }
	const StringW& GetDescription() const { return m_sDescription; }
	const String& GetBiome() const { return m_sBiome; }
	const SUIImage& GetBackground() const { return m_imgBackground; }
	const SUIImage& GetForeground() const { return m_imgForeground; }
	bool IgnoresForeground() const { return m_bIgnoreFgImage; }
	void SetTitle(const StringW& title) { m_sTitle = title; }

protected:
	StringW m_sTitle;
	StringW m_sDescription;
	String m_sBiome;
	SUIImage m_imgBackground;
	Color4 m_colBackgroundImage {1.0f, 1.0f, 1.0f, 1.0f};
	SUIImage m_imgForeground;
	SUIImage m_imgTop;
	SUIImage m_imgBorder;
	SUIImage m_imgCorner;
	Color4 m_colOutline {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colBg {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colTitleText {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colDescBg {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colDescTextA {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colDescTextB {1.0f, 1.0f, 1.0f, 1.0f};
	Color4 m_colBorder {1.0f, 1.0f, 1.0f, 1.0f};
	bool m_bIgnoreFgImage = false;
};

} // namespace vorn
