/*
 * UICutsceneSkipper.h: UICutsceneSkipper, the invisible full-screen view
 * that lets the player skip a cutscene. It lies above every other view and
 * takes every touch, so nothing below reacts while a cutscene plays. A
 * first tap makes the word "ui_skip" blink in the top-right corner for six
 * slow blinks; a tap on that corner (240 x 100) while it blinks confirms:
 * six fast blinks later the view runs its command line once (the line it
 * was placed with) and stays inert for the rest of its life. Only taps
 * count, never holds or drags. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UICutsceneSkipper : public IUIView {
	VORN_DECLARE_CLASS()
public:
	static constexpr float SLOW_PERIOD = 0.75f;
	static constexpr float FAST_PERIOD = 0.125f;
	static constexpr float DUTY = 0.5f;
	// Blinks after which an armed skipper disarms or runs its command.
	static constexpr I32 BLINKS = 6;
	static constexpr float CORNER_WIDTH = 240.0f;
	static constexpr float CORNER_HEIGHT = 100.0f;
	static constexpr I32 FONT = 10;

	UICutsceneSkipper() : IUIView(DBRef()) {}
	~UICutsceneSkipper() override;

	bool OnTouch(SUIInputContext& ctx) override;
	// The placement is the command line to run; the frame is the parent's.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void OnParentResize(const Rect& parentFrame) override;
	I32 GetLayer() const override { return 10000; }

	// Where the word is drawn (top-right alignment) for a frame whose
	// screen rectangle is given, inside the viewport.
	static Vec2f GetTextPoint(const Rect& screen, const Rect& viewport);

	float GetBlinkTime() const { return m_fBlinkTime; }
	float GetBlinkPeriod() const { return m_fBlinkPeriod; }
	I32 GetBlinkCount() const { return m_iBlinkCount; }
	bool IsTextShown() const { return m_bTextShown; }
	bool IsArmed() const { return m_bArmed; }
	bool IsConfirmed() const { return m_bConfirmed; }
	const String& GetCommand() const { return m_Command; }

private:
	float m_fBlinkTime = 0.0f;
	float m_fBlinkPeriod = SLOW_PERIOD;
	float m_fBlinkDuty = DUTY;
	I32 m_iBlinkCount = 0;
	bool m_bTextShown = false;
	bool m_bArmed = false;
	bool m_bConfirmed = false;
	String m_Command;
};

} // namespace vorn
