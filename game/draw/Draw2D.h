/*
 * Draw2D.h: CDraw2D, the game's 2D quad batcher: the engine batcher with
 * rectangles and rings whose edges fade through the game's anti-aliasing
 * texture ("/game.ui.aa", resource "top_bottom"), atlas boxes revealed as a
 * radial wipe, speech bubbles with a tail, and boxes drawn at a point always
 * at scale 1. Without the texture the anti-aliased shapes draw plain.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/FastMath.h"
#include "engine/draw/DrawBase.h"

namespace vorn {

class CDraw2D : public CDrawBase {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 DEFAULT_QUADS = 2048;
	// The anti-aliasing texture's node and resource.
	static constexpr const char* AA_NODE = "/game.ui.aa";
	static constexpr const char* AA_RESOURCE = "top_bottom";

	CDraw2D() : CDraw2D(DEFAULT_QUADS, true) {}
	CDraw2D(UI32 uiQuads, bool bFlipY) : CDrawBase(uiQuads, bFlipY) {}
	~CDraw2D() override;

	// Draws at scale 1 with the box's own flags kept; the draw scale stays 1.
	float DrawGenboxPos(const Vec2f& pos, const SGenbox* pBox, UI32 uiSet, UI32 uiClear) override;

	float FillRectAA(const Rect& rect);
	float FillRectAATurned(const Rect& rect);
	float DrawRingAAPos(const Vec2f& pos, UI32 uiFlags, float fInner, float fOuter, float fArc, float fYScale) {
		return DrawRingAA(uiFlags, pos.x, pos.y, fInner, fOuter, fArc, fYScale);
	}
	float DrawRingAA(UI32 uiFlags, float x, float y, float fInner, float fOuter, float fArc, float fYScale);
	// Reveals the box clockwise from 12 o'clock by the fraction p.
	void DrawGenboxRadial(const Rect& rect, const SGenbox* pBox, float p);
	void DrawSpeechBubble(const Rect& rect, const Color4& color, float fTargetX, float fTargetY, float fFade);

	// The anti-aliasing texture, looked up again while it is missing.
	CTexture* FindAATexture();

private:
	TWeakRef<CTexture> m_AATexture;
};

} // namespace vorn
