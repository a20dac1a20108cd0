/*
 * UIDragContainer.h: IUIDragContainer, the picture of what the player drags
 * with one finger from a control (the source: a list, a slot) to another
 * control (the target: a slot, a list, the trash can). While the finger
 * moves it follows the touch under its grab offset, finds the deepest,
 * top-most control under the finger point that would accept it, lights
 * that control and ticks a haptic when it changes; when the finger lifts it
 * asks that control to take the drop. Without a control, or when it
 * refuses, the picture flies back to where the item sits in the source and
 * leaves. The base draws nothing: subclasses draw the dragged item from the
 * position, grab offset, alpha, lift and tilt kept here.
 *
 * Only one drag runs at a time in the whole program: from a successful
 * BeginDrag until the drop or the end of the flight back, or until the
 * container that holds the drag dies (a screen left mid-drag), controls
 * start no other drag and the drag tutorial hides its hint. During the drag
 * the container takes every touch first; while it flies back touches pass
 * through it. Its links to the source, the target and the touch are weak:
 * what dies reads as absent. Frames with no time step keep the velocity and
 * the tilt. Main thread only.
 */
#pragma once

#include "engine/core/math/Vector.h"
#include "game/ui/view/UIItem.h"

namespace vorn {

class CGameTouchInput;
class IUICtrl;

// Class tests see a container as a plain item: it has no descriptor of its
// own.
class IUIDragContainer : public IUIItem {
public:
	enum EDragState : I32 { DRAG_DRAGGING = 0, DRAG_RETURNING = 1, DRAG_DROPPED = 2 };
	// The flight back ends this near its goal (squared pixels).
	static constexpr float RETURN_DONE_SQ = 36.0f;

	IUIDragContainer();
	~IUIDragContainer() override;

	// Adds the container as "drag" over the source's view controller and
	// starts the drag from the touch: home is the item's frame position in
	// the source's content, grab the finger's point on the item from its
	// top-left corner. False (nothing added) while a drag runs, without a
	// source or container, or when the source has no view controller.
	static bool BeginDrag(IUICtrl* pSource, const Vec2f& home, CGameTouchInput* pTouch, const Vec2f& grab,
		IUIDragContainer* pContainer);
	static bool IsDragging() { return s_bDragging; }
	// The deepest, top-most control at the screen point (edges included)
	// that would accept the container, searched from the item down with its
	// children last to first; outside the clip only items drawn outside
	// their parent count. Visibility is not asked. Null when none.
	static IUIItem* FindDropTarget(IUIItem* pItem, const Vec2f& point, const Rect& clip, IUIDragContainer* pContainer);

	bool OnTouch(SUIInputContext& ctx) override;
	// Resets the drag's values and plays the pick-up haptic.
	void Place(const Rect& frame, const String& placement) override;
	void OnUpdate(SUIUpdateContext& ctx) override;

	const Vec2f& GetPosition() const { return m_vPos; }
	const Vec2f& GetGrabOffset() const { return m_vGrabOffset; }
	const Vec2f& GetHome() const { return m_vHome; }
	const Vec2f& GetVelocity() const { return m_vVelocity; }
	float GetDragAlpha() const { return m_fDragAlpha; }
	float GetLift() const { return m_fLift; }
	float GetTilt() const { return m_fTilt; }
	I32 GetDragState() const { return m_eState; }
	IUICtrl* GetSource() const;
	IUICtrl* GetTarget() const;

private:
	static void SetDragging(bool bDragging) { s_bDragging = bDragging; }
	// Ends the drag this container holds.
	void ReleaseDrag();
	void UpdateDragging(float dt);
	void UpdateReturning(float dt);
	// The source hears the release without a drop; the flight back starts.
	void StartReturn();

	static inline bool s_bDragging = false;

	I32 m_eState = DRAG_DRAGGING;
	Vec2f m_vHome;
	Vec2f m_vPos;
	Vec2f m_vPrevPos;
	Vec2f m_vVelocity;
	Vec2f m_vGrabOffset;
	float m_fDragAlpha = 0.0f;
	float m_fLift = 0.0f;
	float m_fTilt = 0.0f;
	TWeakRef<IUICtrl> m_pSource;
	TWeakRef<IUICtrl> m_pTarget;
	TWeakRef<CGameTouchInput> m_pTouch;
	// Set from a successful BeginDrag until the drag ends here.
	bool m_bHoldsDrag = false;
};

} // namespace vorn
