/*
 * Scroller.h: the one-axis kinetic scroll model behind scrolling lists and
 * views. The owning view feeds it finger movement (Drag), the release
 * (EndDrag) and one Update per frame, and reads the position back.
 * All values are in the view's units; item (page) positions are 0, -size,
 * -2 x size and so on. Main thread only; the owner pointer is never used here.
 */
#pragma once

#include "engine/core/Types.h"

namespace vorn {

class CScroller {
public:
	// Snap kinds of Snap(): which item the end of a drag settles on.
	enum ESnapKind { SNAP_NONE = 0, SNAP_FORWARD = 1, SNAP_BACKWARD = 2, SNAP_NEAREST = 3 };

	explicit CScroller(void* pOwner = nullptr);
	virtual ~CScroller();

	// The next position of a snap animation.
	virtual Real Ease(Real from, Real to, Real dt);

	void Reset();
	void SetRange(Real a, Real b);
	void SetSnapping(I32 count, I32 size, bool enabled);
	void SetOverscroll(Real factorRange, Real factorFlat);
	void SetFriction(Real f) { m_fFriction = f; }
	void SetVertical() { m_bVertical = true; }
	void SetHorizontal() { m_bVertical = false; }
	bool IsVertical() const { return m_bVertical; }

	// Starts an animation to x; immediate jumps there at once (clamped to the range).
	void SetPosition(Real x, bool immediate);
	// One step of a touch drag; rubberBand damps steps taken far beyond a limit.
	void Drag(bool rubberBand, Real delta, Real scale);
	// The touch was released.
	void EndDrag(Real speed);
	void Snap(I32 kind);
	// One frame; hold is true while the finger rests on the content, dt in seconds.
	void Update(bool hold, Real dt);
	bool IsMoving() const;

	Real GetPosition() const { return m_fPosition; }
	Real GetTarget() const { return m_fTarget; }
	Real GetMinimum() const { return m_fMinimum; }
	Real GetMaximum() const { return m_fMaximum; }
	Real GetVelocity() const { return m_fVelocity; }
	Real GetSnapTarget() const { return m_fSnapTarget; }
	Real GetReleaseVelocity() const { return m_fReleaseVelocity; }
	bool IsAnimating() const { return m_bAnimating; }
	bool IsDragging() const { return m_bDragging; }
	bool IsBouncing() const { return m_bBouncing; }
	void* GetOwner() const { return m_pOwner; }

protected:
	bool m_bVertical;
	bool m_bSnapping;
	Real m_fItemSize;
	I32 m_iItemCount;
	Real m_fMinimum;
	Real m_fMaximum;
	Real m_fPosition;
	Real m_fTarget;
	// Units per frame at 60 frames per second.
	Real m_fVelocity;
	Real m_fSnapTarget;
	Real m_fLastDragStep;
	Real m_fOverscrollRange;
	Real m_fOverscrollFlat;
	// The part of the velocity kept per 1/60 s.
	Real m_fFriction;
	bool m_bAnimating;
	bool m_bDragging;
	bool m_bBouncing;
	Real m_fReleaseVelocity;
	I32 m_iSnapKind;
	bool m_bReleaseFromDragStep;
	void* m_pOwner;
};

} // namespace vorn
