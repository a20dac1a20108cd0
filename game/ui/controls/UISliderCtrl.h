/*
 * UISliderCtrl.h: the horizontal value slider of the settings pages. It is
 * bound to a float parameter of the application's database (a path whose
 * last component names the parameter, resolved from the root) and shows a
 * label, the value as a percentage and a bar split at the knob into an on
 * and an off part. A tap or a horizontal drag along the bar, or the left
 * and right actions, write the value back (stepped and clamped to the
 * range) and tell the owner (code 1) when it changed; the value lives in the
 * database, so a change made elsewhere shows at the next update. A frame too
 * narrow for its insets and knob gives position 0: the slider never writes
 * a value that is not finite. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "game/ui/controls/UICtrl.h"
#include "game/ui/controls/UIImage.h"

namespace vorn {

class UISliderCtrl : public IUICtrl {
	VORN_DECLARE_CLASS()
public:
	// A step of this or less means a continuous value; a range of this or
	// less gives position 0.
	static constexpr float MIN_STEP = 0.0001f;
	static constexpr float KEY_STEP = 0.05f; // position per key without a step

	// The label is the language's text of the key. A path whose node does
	// not exist leaves the slider unbound: reads give their defaults and
	// writes do nothing.
	UISliderCtrl(IUICtrlDelegate* pOwner, const DBRef& style, const String& textKey, const String& valuePath,
		float fMin, float fMax, float fStep);
	~UISliderCtrl() override;

	bool OnTouch(SUIInputContext& ctx) override;
	bool OnKey(const Event_GameKey& key, SUIInputContext& ctx) override;
	// A side of 0 or less takes the style's size.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	void ApplyStyle(const DBRef& style) override;

	// Reads the stored value (remembered as the last value) as a position
	// 0..1.
	float ReadPosition();
	// Writes the value of the position (0..1) and tells the owner, unless
	// it is already stored or not finite.
	void SetPosition(float position);

	float GetShownPosition() const { return m_fShown; }
	float GetTargetPosition() const { return m_fTarget; }
	float GetLastValue() const { return m_fLastValue; }
	const DBRef& GetBoundNode() const { return m_Bound; }
	const String& GetValueName() const { return m_ValueName; }
	const SUIImage& GetKnob() const { return m_Knob; }
	// Where a finger at x (screen) puts the knob, for a frame at frameX of
	// that width; 0 when the bar has no room beside the knob.
	float PositionAt(float x, float frameX, float frameW) const;

protected:
	DBRef m_Bound;
	String m_ValueName;
	float m_fShown = 0.0f;
	float m_fTarget = 0.0f;
	float m_fLastValue = 0.0f;
	float m_fMin, m_fMax, m_fStep;
	float m_fWidth = 400.0f;
	float m_fHeight = 110.0f;
	float m_fInsetLeft = 20.0f;
	float m_fInsetRight = 20.0f;
	float m_fTextTop = 10.0f;
	SUIImage m_Knob;
	Color4 m_ColBg;
	Color4 m_ColBgHl;
	Color4 m_ColSliderOff;
	Color4 m_ColSliderOn;
	Color4 m_ColKnob;
	Color4 m_ColText;

private:
	float ReadValue(float fDefault) const;
	// Half the knob's width in whole pixels.
	float KnobHalf() const;
};

} // namespace vorn
