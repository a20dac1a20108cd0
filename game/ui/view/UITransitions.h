/*
 * UITransitions.h: the full-screen covers drawn while a gameplay interface
 * changes stage: a plain colour fade and a blocky vignette whose square
 * cells fill from the screen's edges toward a point. The owner of a running
 * transition keeps its cover amount (0 nothing covered, 1 all covered),
 * moves it by GetSpeed() per second and draws the transition after the
 * views. One transition of each kind lives for the whole run. Main thread
 * only.
 */
#pragma once

#include "engine/core/math/Color.h"

namespace vorn {

class CDrawBase;

class IUITransition {
public:
	// Cover units per second.
	virtual float GetSpeed() const = 0;
	virtual void Draw(CDrawBase* pDraw, float fCover) const = 0;

protected:
	~IUITransition() = default;
};

class UITransitionFade : public IUITransition {
public:
	UITransitionFade& Set(const Color4& color, float fSpeed);
	float GetSpeed() const override { return m_fSpeed; }
	// The screen rectangle in the colour, its alpha scaled by the cover.
	void Draw(CDrawBase* pDraw, float fCover) const override;

private:
	Color4 m_Color {1.0f, 0.0f, 0.0f, 0.0f};
	float m_fSpeed = 0.0f;
};

class UITransitionBlockyVignette : public IUITransition {
public:
	static constexpr float CELL = 64.0f;

	// The focus point in screen pixels: the cells close in on it last.
	UITransitionBlockyVignette& Set(const Color4& color, float fFocusX, float fFocusY);
	float GetSpeed() const override { return 1.5f; }
	// A grid of 64-pixel cells centred on the screen, each holding a square
	// that grows with the cover, sooner the farther the cell lies from the
	// focus point; every cell is full from cover 1 on.
	void Draw(CDrawBase* pDraw, float fCover) const override;
	const Color4& GetColor() const { return m_Color; }
	float GetFocusX() const { return m_fFocusX; }
	float GetFocusY() const { return m_fFocusY; }

private:
	Color4 m_Color {1.0f, 0.0f, 0.0f, 0.0f};
	float m_fFocusX = 0.0f;
	float m_fFocusY = 0.0f;
};

UITransitionFade* GetTransitionFade();
UITransitionBlockyVignette* GetTransitionBlockyVignette();

} // namespace vorn
