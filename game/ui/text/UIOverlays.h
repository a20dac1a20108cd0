/*
 * UIOverlays.h: the gameplay interface's two full-screen overlays, a colour
 * fade over the whole viewport and a vignette drawn from one atlas corner
 * into the four corners, each moving toward its target over a duration.
 * Both count their colour's alpha once: a half-alpha black covers half.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"

namespace vorn {

class CDrawBase;

struct SUIColorFade {
	// Duration 0.0001 or less jumps to the colour.
	void SetTarget(const Color4& color, float fDuration);
	void Update(float fDt);
	// The whole viewport in the current colour; nothing while it is clear.
	void Draw(CDrawBase* pDraw) const;

	Color4 m_Target {0, 0, 0, 0};
	Color4 m_Start {0, 0, 0, 0};
	Color4 m_Current {0, 0, 0, 0};
	float m_fProgress = 0;
	float m_fRate = 0;
};

struct SUIVignette {
	void SetTarget(const Color4& color, float fSize, float fDuration);
	void Update(float fDt);
	// The VIGNETTE corner at the current size, mirrored into the viewport's
	// four corners; nothing while it is clear.
	void Draw(CDrawBase* pDraw) const;

	Color4 m_Target {0, 0, 0, 0};
	Color4 m_Start {0, 0, 0, 0};
	Color4 m_Current {0, 0, 0, 0};
	float m_fTargetSize = 1;
	float m_fStartSize = 1;
	float m_fCurrentSize = 1;
	float m_fProgress = 0;
	float m_fRate = 0;
};

} // namespace vorn
