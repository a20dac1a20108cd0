/*
 * UIZoomProperty.h: one property card of an open sheet cover shown
 * enlarged. The item lies over the whole screen at the top of the item
 * tree, follows the card's place in the stack every frame (so scrolling
 * the row moves it) and draws the card in perspective through its own
 * camera and 3D batcher, growing from 1 to 1.5 times about a point at half
 * its width and 85 % of its height in a quarter of a second. The first new
 * touch closes it (an eighth of a second) and gives the card back to the
 * stack; a touch outside its frame still reaches the items below. It keeps
 * its cover alive until it is gone. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "game/ui/view/UIItem.h"

namespace vorn {

class CDraw3D;
class CSGCamera;
class UIOpSheetCover;

class UIZoomProperty : public IUIItem {
	VORN_DECLARE_CLASS()
public:
	// The scale the card grows to, its pivot as parts of its size.
	static constexpr float GROWTH = 0.5f;
	static constexpr float PIVOT_X = 0.5f;
	static constexpr float PIVOT_Y = 0.85f;
	// Opening and closing speeds, progress a second.
	static constexpr float OPEN_RATE = 4.0f;
	static constexpr float CLOSE_RATE = 8.0f;

	UIZoomProperty(UIOpSheetCover* pCover, I32 cardIndex);
	~UIZoomProperty() override;

	bool OnTouch(SUIInputContext& ctx) override;
	void Place(const Rect& frame, const String& placement) override {
		(void)frame;
		(void)placement;
	}
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;

	// The card's rectangle on screen as its cover lays it out now.
	Rect GetCardScreenRect() const;
	// The card's scale for the current progress.
	float GetScale() const;

	UIOpSheetCover* GetCover() const { return m_spCover; }
	I32 GetCardIndex() const { return m_iCardIndex; }
	float GetProgress() const { return m_fProgress; }
	bool IsClosing() const { return m_bClosing; }
	CSGCamera* GetCamera() const { return m_spCamera; }
	CDraw3D* GetDraw3D() const { return m_spDraw3D; }

private:
	TSmartPtr<CSGCamera> m_spCamera;
	TSmartPtr<CDraw3D> m_spDraw3D;
	TSmartPtr<UIOpSheetCover> m_spCover;
	I32 m_iCardIndex;
	float m_fProgress = 0.0f;
	bool m_bClosing = false;
};

} // namespace vorn
