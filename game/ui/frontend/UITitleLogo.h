/*
 * UITitleLogo.h: UITitleLogo, the game's logo over the upper part of the
 * screen, horizontally centred on its frame. Placed with "wipe slow" (the
 * cutscene's intro) it sinks into place, shrinks and fades in over about 22
 * seconds; otherwise it stands still at that motion's end. The owner sets
 * its frame every frame. Main thread only.
 */
#pragma once

#include "game/ui/controls/UIImage.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UITitleLogo : public IUIView {
	VORN_DECLARE_CLASS()
public:
	// Progress per second of the slow motion.
	static constexpr float SLOW_RATE = 0.045f;

	UITitleLogo() {}
	~UITitleLogo() override;

	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	// The owner sets the rectangle.
	void OnParentResize(const Rect& parentFrame) override { (void)parentFrame; }
	I32 GetLayer() const override { return 2; }

	bool IsSlow() const { return m_iSlow != 0; }
	float GetProgress() const { return m_fProgress; }
	float GetOffsetX() const { return m_fOffsetX; }
	float GetOffsetY() const { return m_fOffsetY; }
	float GetScale() const { return m_fScale; }
	float GetFade() const { return m_fFade; }
	const SUIImage& GetImage() const { return m_Image; }

private:
	I32 m_iSlow = 0;
	float m_fProgress = 0.0f;
	float m_fOffsetX = 0.0f;
	float m_fOffsetY = 0.0f;
	float m_fScale = 0.0f;
	float m_fFade = 0.0f;
	SUIImage m_Image;
};

} // namespace vorn
