/*
 * UIDragTutorial.h: the animated hand that shows the player a gesture over
 * a screen: press on a source, drag it to a target and let go (mode 0), or
 * move in and tap (mode 1). A ring round the fingertip contracts as it
 * presses and widens as it lets go. The gesture follows its source and
 * target items as they move; while the player drags something for real the
 * hand fades away and comes back after a rest. It never takes a touch.
 *
 * Screens show it with ShowDragTutorial, which finds or makes the named
 * child; points given directly (SetPoints) must be given again after it
 * was added, since adding it restarts the animation. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "game/ui/view/UIView.h"

namespace vorn {

class UIDragTutorial : public IUIView {
	VORN_DECLARE_CLASS()
public:
	UIDragTutorial() {}

	// Mode 0 drags from the source to the target; a null item clears its
	// link.
	void SetItems(I32 mode, IUIItem* pSource, IUIItem* pTarget);
	// Screen points; the hand then never hides but for a player's drag.
	void SetPoints(I32 mode, const Vec2f& from, const Vec2f& to);

	bool OnTouch(SUIInputContext& ctx) override {
		(void)ctx;
		return false;
	}
	// Restarts the animation.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;
	void OnDraw(SUIRenderContext& ctx) override;
	I32 GetLayer() const override { return 10; }

	I32 GetState() const { return m_iState; }
	I32 GetMode() const { return m_iMode; }
	float GetPhase() const { return m_fPhase; }
	float GetFade() const { return m_fFade; }
	const Vec2f& GetHandPosition() const { return m_vHand; }
	float GetHandAlpha() const { return m_fHandAlpha; }
	float GetHandScale() const { return m_fHandScale; }
	float GetRingScale() const { return m_fRingScale; }
	float GetRingAlpha() const { return m_fRingAlpha; }
	const Vec2f& GetFrom() const { return m_vFrom; }
	const Vec2f& GetTo() const { return m_vTo; }

private:
	// The state's targets and its step; false while state 0 waits.
	void RunState(float dt, bool bHidden);

	TWeakRef<IUIItem> m_Source;
	TWeakRef<IUIItem> m_Target;
	Vec2f m_vFrom {0.0f, 0.0f};
	Vec2f m_vTo {0.0f, 0.0f};
	bool m_bFixedPoints = false;
	Vec2f m_vHand {0.0f, 0.0f};
	float m_fHandAlpha = 0.0f;
	float m_fHandScale = 1.0f;
	float m_fRingScale = 1.0f;
	float m_fRingAlpha = 0.0f;
	float m_fPhase = 0.0f;
	float m_fFade = 0.0f;
	I32 m_iState = 0;
	I32 m_iMode = 0;
	// The targets the drawn values chase.
	Vec2f m_vHandTarget {0.0f, 0.0f};
	float m_fHandAlphaTarget = 0.0f;
	float m_fHandScaleTarget = 1.0f;
	float m_fRingScaleTarget = 1.0f;
	float m_fRingAlphaTarget = 0.0f;
};

// Finds the parent's child of that name (only a UIDragTutorial counts);
// with bShow makes and adds one over the parent's frame when missing and
// opens it, else begins its close. The child, or null.
UIDragTutorial* ShowDragTutorial(IUIItem* pParent, const String& name, bool bShow, const String& placement);

} // namespace vorn
