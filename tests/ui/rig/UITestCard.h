/*
 * UITestCard.h: the card the card stack's tests and fuzzing deal: 280 x 400
 * pixels, filling its rectangle in a colour that tells its index (red byte
 * = index, green 0x40, blue 0xC0) and writing the index over it in black.
 * It counts its updates and its activation sounds. Main thread only.
 */
#pragma once

#include "game/ui/controls/UICardStack.h"

namespace vorn::test {

class UITestCard : public IUICardStackItem {
public:
	static constexpr float WIDTH = 280.0f;
	static constexpr float HEIGHT = 400.0f;
	static constexpr UI32 GREEN = 0x40;
	static constexpr UI32 BLUE = 0xC0;

	explicit UITestCard(I32 index, const DBRef& style = DBRef()) : IUICardStackItem(style), m_iIndex(index) {}

	void OnUpdate(SUIUpdateContext& ctx) override {
		(void)ctx;
		++m_iUpdates;
	}
	void DrawCard(CDrawBase* pDraw, const Rect& rect, float alpha) override;
	Vec2f GetCardSize() const override { return Vec2f(WIDTH, HEIGHT); }
	void PlayActivateSound() override {
		++m_iActivateSounds;
		IUICardStackItem::PlayActivateSound();
	}

	// The index a fill colour tells; -1 for a colour no test card fills with.
	static I32 IndexOfColor(UI32 color);

	I32 m_iIndex;
	I32 m_iUpdates = 0;
	I32 m_iActivateSounds = 0;
};

} // namespace vorn::test
