/*
 * GraphicsQuality.h: the player's graphics quality as the application uses
 * it. Two settings of the profile decide how much the device draws: the
 * detail level (0 low, 1 medium, 2 high, or chosen by device model) and the
 * resolution at which the 3D scene is drawn, a fraction of the screen. The
 * scene goes into a scaled render target that every frame's end draws onto
 * the screen; interface panels are frosted (a blurred copy of the scene
 * behind them) or, on low detail, flat.
 * Module state, no object: the application's frame begins and ends with
 * BeginScaledFrame (false) and EndScaledFrame, the game states make and
 * release the render resources when entered and left. Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/render/RenderTarget.h"
#include "engine/core/Types.h"

namespace vorn {

class CDrawBase;
class CShader;
class DBRef;
struct SSGRenderContext;

enum EGfxDetailLevel : I32 {
	GFX_DETAIL_LOW = 0,
	GFX_DETAIL_MEDIUM = 1,
	GFX_DETAIL_HIGH = 2,
};

// ---- settings and detail level ---------------------------------------------------
// Reads "gfx_detaillevel" and "resolution" of the profile's settings node.
// A window drawn by a software renderer (no GPU) starts, while the profile
// chooses neither, at low detail and half the resolution.
void ApplyGraphicsSettings(const DBRef& settings);
I32 GetGfxDetailLevel();
// 0, 1 or 2; anything else is ignored.
void SetGfxDetailLevel(I32 iLevel);
bool IsGfxDetailLevelEnabled();
bool IsGfxEffectSwitchEnabled();
// The fraction of the screen size the 3D scene is drawn at (0.3..1).
Real Get3DRenderScale();
// The module as at start-up: medium detail, full scale, no render
// resources, and the automatic level not yet chosen.
void ResetGraphicsQuality();

// ---- scaled 3D rendering -----------------------------------------------------------
// A new target of the screen size times the scale; null when the device
// makes none.
TSmartPtr<IRenderTarget> CreateScaledRenderTarget();
// The scaled target in use, or null (the scene is then drawn on the screen).
IRenderTarget* GetScaledRenderTarget();
void InitScaledRendering();
void ReleaseScaledRendering();
// Keeps the scaled target's size in step with the screen and the scale.
void UpdateScaledRenderTarget();
// With bBind the scaled target (or the screen) is bound and cleared.
void BeginScaledFrame(bool bBind);
// A full-screen pass of the source into the scaled target (or the screen),
// which stays bound for the drawing that follows.
void CompositeToScaledTarget(IRenderTarget* pSource, CShader* pShader, const SSGRenderContext* pInputs);
// Draws the scaled target onto the screen when the frame drew into it.
void EndScaledFrame();

// ---- panels -----------------------------------------------------------------------
// The rectangle in the batch's coordinates: a blurred copy of the scene
// behind it in the tint, or on low detail a flat fill. bHidesScreen: the
// caller's word that the panel in an opaque tint, with what it draws beside
// it, hides the whole screen (a page's dimmed backdrop); the frame's first
// such panel is its backdrop, whose blur is kept for the next frame.
void DrawBlurPanel(CDrawBase& batch, const Rect& rect, I32 iRadius, const Color4& tint, const Color4& flat,
	bool bHidesScreen = false);
// Asked before a frame's scene is drawn, for the backdrop the frame will
// draw (rectangle and strength): whether the last frame's backdrop was the
// same, drawn from a complete scene. When it was, the scene is not to be
// drawn: the scaled target is bound as though it had been, and the
// backdrop shows the kept blur.
bool SkipSceneUnderBackdrop(const CDrawBase& batch, const Rect& rect, I32 iRadius);

} // namespace vorn
