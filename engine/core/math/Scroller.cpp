/*
 * Moves a scroll position along one axis, with m_fTarget as the raw goal and m_fPosition as what
 * is shown. Drag shifts only the target, EndDrag turns the last step into a glide or a snap, and
 * Update advances the position once a frame. Update tries its modes in a fixed order: snap
 * animation, drag, then glide and spring back from a limit.
 */
#include "engine/core/math/Scroller.h"

#include <cmath>

namespace vorn {

namespace {

const Real kDefaultFriction = 0.96f;

Real Clamp(Real x, Real lo, Real hi) {
	return x < lo ? lo : (x > hi ? hi : x);
}

} // namespace

CScroller::CScroller(void* pOwner)
	: m_bVertical(true), m_bSnapping(false), m_fItemSize(45.0f), m_iItemCount(1), m_fMinimum(0.0f),
	  m_fMaximum(0.0f), m_fPosition(0.0f), m_fTarget(0.0f), m_fVelocity(0.0f), m_fSnapTarget(0.0f),
	  m_fLastDragStep(0.0f), m_fOverscrollRange(0.3f), m_fOverscrollFlat(0.3f), m_fFriction(kDefaultFriction),
	  m_bAnimating(false), m_bDragging(false), m_bBouncing(false), m_fReleaseVelocity(0.0f), m_iSnapKind(SNAP_NONE),
	  m_bReleaseFromDragStep(true), m_pOwner(pOwner) {
}

CScroller::~CScroller() {
}

// A fixed share of the remaining distance per frame, whatever dt is.
Real CScroller::Ease(Real from, Real to, Real /*dt*/) {
	// c is about 0.273: a distance of 100 shrinks to 72.7, then 52.9, and falls below 1 after 15
	// frames.
	const Real c = 0.5f * (1.0f - std::cos(3.1415f * 0.35f));
	return from + c * (to - from);
}

// The range collapses to zero, so Drag ignores steps until SetRange is called again; snapping,
// overscroll and friction settings stay.
void CScroller::Reset() {
	m_fMinimum = m_fMaximum = 0.0f;
	m_fPosition = m_fTarget = 0.0f;
	m_fVelocity = 0.0f;
	m_fSnapTarget = 0.0f;
	m_bAnimating = m_bDragging = m_bBouncing = false;
}

void CScroller::SetRange(Real a, Real b) {
	m_fMinimum = a < b ? a : b;
	m_fMaximum = a < b ? b : a;
}

void CScroller::SetSnapping(I32 count, I32 size, bool enabled) {
	m_iItemCount = count;
	m_fItemSize = Real(size);
	m_bSnapping = enabled;
}

void CScroller::SetOverscroll(Real factorRange, Real factorFlat) {
	m_fOverscrollRange = factorRange;
	m_fOverscrollFlat = factorFlat;
}

void CScroller::SetPosition(Real x, bool immediate) {
	m_fTarget = m_fSnapTarget = x;
	m_bAnimating = true;
	// The jump uses the current range, so set the range first. m_bAnimating stays on, and the next
	// Update ends the animation and clears any leftover velocity.
	if (immediate) {
		x = Clamp(x, m_fMinimum, m_fMaximum);
		m_fTarget = m_fPosition = x;
	}
}

void CScroller::Drag(bool rubberBand, Real delta, Real scale) {
	Real step = delta * scale;
	if (rubberBand) {
		// The further the content is pulled past a limit, the less it follows.
		Real d = 0.0f;
		if (m_fTarget > m_fMaximum + 10.0f)
			d = m_fTarget - m_fMaximum;
		else if (m_fTarget < m_fMinimum - 10.0f)
			d = m_fMinimum - m_fTarget;
		// The factor is 10 / d: 40 units past a limit keeps a quarter of the step. At d = 10 it is
		// 1, so the damping sets in without a jump.
		if (d > 0.0f)
			step *= std::fmin(1.0f, std::fmax(0.0f, 1.0f / (d * 0.1f)));
	}
	if (std::fabs(step) < 0.05f)
		step = 0.0f;
	if (step == 0.0f || m_fMinimum == m_fMaximum)
		return;
	m_fTarget += step;
	m_bDragging = true;
	m_fLastDragStep = step;
}

void CScroller::EndDrag(Real speed) {
	// Drops the raw overshoot so that the glide starts from the position on screen.
	m_fTarget = m_fPosition;
	if (m_bReleaseFromDragStep) {
		m_fVelocity = Clamp(m_fLastDragStep, -200.0f, 200.0f);
		m_fLastDragStep = 0.0f;
		speed = m_fVelocity;
	}
	m_bDragging = false;
	// Recorded before snapping, because the animation zeroes m_fVelocity.
	m_fReleaseVelocity = m_fVelocity;
	if (m_bSnapping)
		Snap(speed > 1.0f ? SNAP_FORWARD : (speed < -1.0f ? SNAP_BACKWARD : SNAP_NEAREST));
}

void CScroller::Snap(I32 kind) {
	m_iSnapKind = kind;
	if (kind == SNAP_NONE)
		return;
	// Kinds above SNAP_NEAREST skip the search and animate to the m_fSnapTarget already set.
	if (kind > SNAP_NEAREST) {
		m_bAnimating = true;
		return;
	}
	if (m_iItemCount <= 0) {
		m_fSnapTarget = m_fItemSize;
		m_bAnimating = true;
		return;
	}
	// Items lie at 0, -size, -2 x size, so forward means towards item 0. With size 100 and target
	// -170, nearest settles on -200, while forward searches from -120 and settles on -100.
	Real r = m_fTarget;
	if (kind == SNAP_FORWARD)
		r = m_fTarget + m_fItemSize * 0.5f;
	else if (kind == SNAP_BACKWARD)
		r = m_fTarget - 100.0f - m_fItemSize * 0.5f; // the fixed 100 is intended, not the item size
	I32 best = 0;
	Real bestDist = std::fabs(-r);
	for (I32 i = 1; i < m_iItemCount; ++i) {
		const Real dist = std::fabs(-(Real(i) * m_fItemSize) - r);
		// Strictly less, so a tie keeps the lower index.
		if (dist < bestDist) {
			bestDist = dist;
			best = i;
		}
	}
	m_fSnapTarget = -(Real(best) * m_fItemSize);
	m_bAnimating = true;
}

void CScroller::Update(bool hold, Real dt) {
	if (m_bAnimating) {
		m_fVelocity = 0.0f;
		m_fTarget = Clamp(m_fSnapTarget, m_fMinimum, m_fMaximum);
		m_fPosition = Ease(m_fPosition, m_fTarget, dt);
		if (std::fabs(m_fPosition - m_fTarget) < 1.0f) {
			m_fPosition = m_fTarget;
			m_bAnimating = false;
			m_fVelocity = 0.0f;
		}
		m_bBouncing = false;
		return;
	}
	if (hold)
		m_fVelocity = 0.0f;
	if (m_bDragging) {
		const Real factor = m_fMinimum == m_fMaximum ? m_fOverscrollFlat : m_fOverscrollRange;
		Real pos = m_fTarget;
		if (m_fTarget < m_fMinimum)
			pos = m_fMinimum + (m_fTarget - m_fMinimum) * factor;
		else if (m_fTarget > m_fMaximum)
			pos = m_fMaximum + (m_fTarget - m_fMaximum) * factor;
		if (!hold)
			m_bDragging = false;
		m_bBouncing = false;
		m_fVelocity = pos - m_fPosition;
		m_fPosition = pos;
		// A friction from SetFriction lasts only until the next dragged frame.
		m_fFriction = kDefaultFriction;
		return;
	}
	if (std::fabs(m_fVelocity) > 0.1f) {
		m_fTarget += m_fVelocity;
		// Friction is given per 1/60 s; the power keeps the glide frame-rate independent.
		m_fVelocity *= std::pow(m_fFriction, dt * 60.0f);
		if (std::fabs(m_fVelocity) < 0.2f)
			m_fVelocity = 0.0f;
	}
	Real s = 0.0f;
	if (m_fPosition < m_fMinimum)
		s = (m_fMinimum - m_fPosition) * 5.0f;
	else if (m_fPosition > m_fMaximum)
		s = (m_fMaximum - m_fPosition) * 5.0f;
	// The pull is 5 times the overshoot per second: 60 units past a limit at 1/60 s moves back 5.
	// It replaces this frame's glide step and stops within 0.02 units of the limit.
	if (std::fabs(s) > 0.1f) {
		m_fVelocity = 0.0f;
		m_fPosition += s * dt;
		m_fTarget = m_fPosition;
		m_bBouncing = true;
		return;
	}
	m_fPosition = m_fTarget;
	m_bBouncing = false;
}

// False during a snap animation, which holds the velocity at 0; IsAnimating covers that case.
bool CScroller::IsMoving() const {
	return std::fabs(m_fVelocity) > 0.001f || m_bBouncing;
}

} // namespace vorn
