#include "game/app/GraphicsQuality.h"

#include "engine/core/math/Math.h"
#include "engine/db/DBRef.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/device/DeviceInfo.h"
#include "engine/platform/device/SoftwareRenderer.h"
#include "engine/platform/Platform.h"
#include "engine/render/Render.h"
#include "engine/render/RenderEffect.h"

namespace vorn {

namespace {

// The device models too weak for more than low detail: bits 6..12 (the
// iPhones 5s to SE and the unused id 7), 25..31 (the iPad 4, the Airs up to
// 2 and the minis up to 4) and 43 (the sixth iPod).
constexpr UI64 LOW_DETAIL_MODELS = 0x800FE001FC0ull;
constexpr UI32 LAST_LOW_DETAIL_MODEL = 43;

// Filtered, clamped reads; a depth buffer whose depth and stencil live only
// while the target is drawn and are never stored.
constexpr UI32 SCALED_TARGET_FLAGS = 0x307F;
constexpr I32 FORMAT_BGRA8 = 1;
// The widest panel blur drawn from a copy at half the screen's size: a
// framed view's dimmed backdrop, 24 unless its style asks for more.
constexpr UI32 BLUR_PANEL_FINE_RADIUS = 24;
// From this strength a panel over most of the screen blurs the coarse copy.
constexpr UI32 BLUR_PANEL_COARSE_RADIUS = 8;

// What a kept backdrop was made from: the panel's rectangle in its batch's
// coordinates, the batch's viewport, the blur's strength and the target.
struct SKeptBackdrop {
	bool bKept = false;
	Rect rect;
	RectI view;
	UI32 uiRadius = 0;
	const IRenderTarget* pTarget = nullptr;
	UI32 uiWidth = 0, uiHeight = 0;

	bool Matches(const Rect& r, const RectI& v, UI32 radius, const IRenderTarget* pT) const {
		return bKept && r.x == rect.x && r.y == rect.y && r.w == rect.w && r.h == rect.h && v.x == view.x &&
			v.y == view.y && v.w == view.w && v.h == view.h && radius == uiRadius && pT == pTarget && pT &&
			pT->GetWidth() == uiWidth && pT->GetHeight() == uiHeight;
	}
};

struct SGraphicsQuality {
	I32 m_iDetailLevel = GFX_DETAIL_MEDIUM;
	// A device model the table does not list: the automatic level of such a
	// device stays medium.
	UI32 m_uiLastDeviceModel = DEVICE_MODEL_UNKNOWN;
	Real m_f3DRenderScale = 1.0f;
	TSmartPtr<IRenderTarget> m_spScaledTarget;
	TSmartPtr<CRenderBlurClip> m_spPanelBlur;
	// Whether the scaled target was bound for drawing since the frame began.
	bool m_bTargetDrawn = false;
	// The blur of a panel that covers the whole screen in an opaque tint
	// (a settled page's dimmed backdrop), in an effect of its own so that
	// the later panels of the frame leave it: while the next frame asks for
	// the same backdrop, its scene need not be drawn at all.
	TSmartPtr<CRenderBlurClip> m_spBackdropBlur;
	SKeptBackdrop m_Backdrop;
	// This frame: the scene left undrawn under the kept backdrop, and
	// whether a backdrop to keep for the next frame was drawn.
	bool m_bSceneSkipped = false;
	bool m_bBackdropDrawn = false;
};

SGraphicsQuality& State() {
	static SGraphicsQuality s_State;
	return s_State;
}

// The automatic choice of a window drawn on the CPU is made once, as for a
// device model, under an id no device has.
constexpr UI32 SOFTWARE_RENDERER_MODEL = 0xFFFFFFFFu;
// Such a window starts at this resolution (a 3D scale of 0.65, 42 % of the
// screen's pixels): its fill, nearly all of a frame's cost there, then
// holds 30 frames a second at 1024 x 768 on a few cores.
constexpr Real SOFTWARE_RENDERER_RESOLUTION = 0.5f;

// A window a player looks at, drawn by a renderer without a GPU behind it.
// Headless and off-screen runs (the tests' frames) take their frames at the
// full design whatever draws them.
bool IsPlayerOnSoftwareRenderer() {
	const CPlatform* pPlatform = Platform();
	return pPlatform && pPlatform->IsWindow() && IsSoftwareRendererName(pPlatform->GetGLRenderer().GetText());
}

UI32 RunningDeviceModel() {
	const CPlatform* pPlatform = Platform();
	if (IsPlayerOnSoftwareRenderer())
		return SOFTWARE_RENDERER_MODEL;
	return pPlatform ? UI32(pPlatform->GetModelNumber()) : UI32(DEVICE_MODEL_UNKNOWN);
}

// The scaled size of the current screen, rounded to the nearest pixel.
void ScaledSize(UI32& uiWidth, UI32& uiHeight) {
	const CPlatform* pPlatform = Platform();
	const Real s = Clamp01(State().m_f3DRenderScale);
	uiWidth = pPlatform ? PixelCountOf(Real(pPlatform->GetScreenWidth()) * s + 0.5f) : 0;
	uiHeight = pPlatform ? PixelCountOf(Real(pPlatform->GetScreenHeight()) * s + 0.5f) : 0;
}

} // namespace

// ---- settings and detail level ---------------------------------------------------

void ApplyGraphicsSettings(const DBRef& settings) {
	SGraphicsQuality& state = State();
	const bool bSoftware = IsPlayerOnSoftwareRenderer();
	const Real r = Clamp01(settings.GetReal("resolution", bSoftware ? SOFTWARE_RENDERER_RESOLUTION : 1.0f));
	const I32 g = settings.GetI32("gfx_detaillevel", -1);
	if (UI32(g) < 3) {
		state.m_iDetailLevel = g;
	} else {
		// Chosen once per device model, so a fixed level the player switches
		// back from stays until the next start.
		const UI32 m = RunningDeviceModel();
		if (m != state.m_uiLastDeviceModel) {
			state.m_uiLastDeviceModel = m;
			const bool bLow = m == SOFTWARE_RENDERER_MODEL ||
				(m <= LAST_LOW_DETAIL_MODEL && ((LOW_DETAIL_MODELS >> m) & 1u) != 0);
			state.m_iDetailLevel = bLow ? GFX_DETAIL_LOW : GFX_DETAIL_HIGH;
		}
	}
	state.m_f3DRenderScale = 0.7f * r + 0.3f;
}

I32 GetGfxDetailLevel() { return State().m_iDetailLevel; }

void SetGfxDetailLevel(I32 iLevel) {
	if (UI32(iLevel) < 3)
		State().m_iDetailLevel = iLevel;
}

bool IsGfxDetailLevelEnabled() { return true; }

bool IsGfxEffectSwitchEnabled() { return false; }

Real Get3DRenderScale() { return State().m_f3DRenderScale; }

void ResetGraphicsQuality() { State() = SGraphicsQuality(); }

// ---- scaled 3D rendering -----------------------------------------------------------

TSmartPtr<IRenderTarget> CreateScaledRenderTarget() {
	CRender* pRender = CRender::Get();
	UI32 w, h;
	ScaledSize(w, h);
	if (!pRender || !w || !h)
		return TSmartPtr<IRenderTarget>();
	return TSmartPtr<IRenderTarget>(
		pRender->CreateRenderTarget(ColorTargetDesc(SCALED_TARGET_FLAGS, w, h, FORMAT_BGRA8, false)));
}

IRenderTarget* GetScaledRenderTarget() { return State().m_spScaledTarget; }

void InitScaledRendering() {
	SGraphicsQuality& state = State();
	if (!state.m_spScaledTarget)
		state.m_spScaledTarget = CreateScaledRenderTarget();
	if (!state.m_spPanelBlur)
		state.m_spPanelBlur = MakeRef<CRenderBlurClip>();
	if (!state.m_spBackdropBlur)
		state.m_spBackdropBlur = MakeRef<CRenderBlurClip>();
}

void ReleaseScaledRendering() {
	SGraphicsQuality& state = State();
	state.m_spScaledTarget.Release();
	state.m_spPanelBlur.Release();
	state.m_spBackdropBlur.Release();
	state.m_Backdrop = SKeptBackdrop();
}

void UpdateScaledRenderTarget() {
	SGraphicsQuality& state = State();
	if (state.m_f3DRenderScale >= 1.0f && !state.m_spScaledTarget)
		return;
	if (state.m_spScaledTarget) {
		UI32 w, h, uiWidth, uiHeight;
		ScaledSize(w, h);
		state.m_spScaledTarget->GetSize(uiWidth, uiHeight);
		if (uiWidth == w && uiHeight == h)
			return;
	}
	state.m_spScaledTarget = CreateScaledRenderTarget();
}

void BeginScaledFrame(bool bBind) {
	SGraphicsQuality& state = State();
	UpdateScaledRenderTarget();
	state.m_bTargetDrawn = false;
	state.m_bSceneSkipped = false;
	state.m_bBackdropDrawn = false;
	CRender* pRender = CRender::Get();
	if (bBind && pRender) {
		pRender->SetRenderTarget(state.m_spScaledTarget, RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
		state.m_bTargetDrawn = state.m_spScaledTarget != nullptr;
	}
}

void CompositeToScaledTarget(IRenderTarget* pSource, CShader* pShader, const SSGRenderContext* pInputs) {
	CRender* pRender = CRender::Get();
	if (!pRender)
		return;
	SGraphicsQuality& state = State();
	IRenderTarget* pTarget = state.m_spScaledTarget;
	pRender->SetRenderTarget(pTarget, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	pRender->ApplyShader(pSource, pTarget, pShader, 0, pInputs, nullptr);
	state.m_bTargetDrawn = pTarget != nullptr;
}

void EndScaledFrame() {
	SGraphicsQuality& state = State();
	// A backdrop is kept only from one frame to the next that draws it.
	state.m_Backdrop.bKept = state.m_Backdrop.bKept && state.m_bBackdropDrawn;
	IRenderTarget* pTarget = state.m_spScaledTarget;
	CRender* pRender = CRender::Get();
	// A frame that drew nothing into the target (a screen without a 3D
	// scene, such as the loading screens) keeps what it drew on the screen.
	if (!pTarget || !pRender || !state.m_bTargetDrawn)
		return;
	pRender->SetRenderTarget(nullptr, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	pRender->BlitToScreen(pTarget, nullptr);
}

// ---- panels -----------------------------------------------------------------------

namespace {

UI32 PanelRadius(I32 iRadius) { return iRadius > 0 ? UI32(iRadius) : 0u; }

} // namespace

bool SkipSceneUnderBackdrop(const CDrawBase& batch, const Rect& rect, I32 iRadius) {
	SGraphicsQuality& state = State();
	IRenderTarget* pTarget = state.m_spScaledTarget;
	CRender* pRender = CRender::Get();
	if (!pRender || state.m_bTargetDrawn || state.m_iDetailLevel == GFX_DETAIL_LOW || !state.m_spBackdropBlur ||
		!state.m_spBackdropBlur->GetResult() ||
		!state.m_Backdrop.Matches(rect, batch.GetViewport(), PanelRadius(iRadius), pTarget))
		return false;
	// The target keeps the last frame, all of which the backdrop covers; it
	// is bound as a drawn scene's composite leaves it.
	pRender->SetRenderTarget(pTarget, RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	state.m_bTargetDrawn = true;
	state.m_bSceneSkipped = true;
	return true;
}

void DrawBlurPanel(CDrawBase& batch, const Rect& rect, I32 iRadius, const Color4& tint, const Color4& flat,
	bool bHidesScreen) {
	SGraphicsQuality& state = State();
	// The rectangle is the panel's corner and size. The blurred panel is
	// drawn in a run of its own, which starts unaligned; the flat ones are
	// drawn in the caller's run, whose last text or icon may have left it
	// centred on its corner: a whole-screen panel then covers only the
	// screen's top left quarter.
	batch.m_uiAlign = 0;
	if (state.m_iDetailLevel == GFX_DETAIL_LOW) {
		batch.m_auiColors[0] = PackColor(flat);
		batch.DrawRect(rect, 0, 0);
		return;
	}
	IRenderTarget* pTarget = state.m_spScaledTarget;
	CRenderBlurClip* pBlur = state.m_spPanelBlur;
	CRender* pRender = CRender::Get();
	const RectI& view = batch.GetViewport();
	if (!pTarget || !pBlur || !pRender || view.w <= 0 || view.h <= 0)
		return;
	// Without a scene in the target this frame, the target still holds an
	// earlier frame (panels included): blurring it would ghost them.
	if (!state.m_bTargetDrawn) {
		batch.m_auiColors[0] = PackColor(flat);
		batch.DrawRect(rect, 0, 0);
		return;
	}
	// The scene behind the panel must be complete in the target before it
	// is copied.
	batch.DrawEndUntracked(0);
	pRender->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
	const UI32 uiStrength = PanelRadius(iRadius);
	// The frame's first panel that hides the screen is its backdrop: with
	// the scene left undrawn it is the one kept, else it is made afresh and
	// kept. Any other panel ahead of it on such a frame lies under it.
	const bool bBackdrop = bHidesScreen && !state.m_bBackdropDrawn && tint.a >= 1.0f;
	if (state.m_bSceneSkipped && !state.m_bBackdropDrawn) {
		// What the frame drew so far, drawn out above, lies under the panel
		// as the blur would have taken it.
		batch.DrawBeginUntracked();
		batch.m_auiColors[0] = PackColor(bBackdrop ? tint : Color4(1.0f, flat.r, flat.g, flat.b));
		if (bBackdrop && state.m_Backdrop.Matches(rect, view, uiStrength, pTarget)) {
			state.m_bBackdropDrawn = true;
			batch.DrawTexture(rect, state.m_spBackdropBlur->GetResult()->GetTexture(), 0);
		} else {
			batch.DrawRect(rect, 0, 0);
		}
		return;
	}
	if (bBackdrop)
		pBlur = state.m_spBackdropBlur ? state.m_spBackdropBlur.Get() : pBlur;
	const float kx = float(pTarget->GetWidth()) / float(view.w);
	const float ky = float(pTarget->GetHeight()) / float(view.h);
	const Rect clip(rect.x * kx, rect.y * ky, rect.w * kx, rect.h * ky);
	// Each pass costs its taps over every pixel of the copy. A blur wider
	// than a dialog's (a whole-screen event's, the credits') is as smooth
	// from a copy of a quarter of the size with half the taps, an eighth of
	// the work, and so is a dialog's behind a page that covers most of the
	// screen (the pause menu, the day's pages, and both pages while one
	// gives way to the next), where nothing sharp stands beside it to show
	// the difference. A narrower panel over part of the scene keeps the
	// finer copy it would show the coarseness of.
	UI32 uiRadius = uiStrength;
	float fShrink = 2.0f;
	const bool bMostOfScreen = clip.w * clip.h * 2.0f >= float(pTarget->GetWidth()) * float(pTarget->GetHeight());
	if (uiRadius > BLUR_PANEL_FINE_RADIUS || (bMostOfScreen && uiRadius >= BLUR_PANEL_COARSE_RADIUS)) {
		uiRadius = (uiRadius + 1) / 2;
		fShrink = 4.0f;
	}
	pBlur->SetSource(pTarget, clip, PixelCountOf(clip.w / fShrink), PixelCountOf(clip.h / fShrink));
	pBlur->SetRadius(uiRadius);
	pBlur->Apply(nullptr, nullptr);
	pRender->DrawQueuedCalls(0, RENDER_QUEUED_ALL);
	// A translucent tint lets the scene show through, so the target's
	// contents must be loaded rather than left to its own load action.
	pRender->SetRenderTarget(pTarget, tint.a < 1.0f ? RENDER_LOAD_KEEP : RENDER_LOAD_DEFAULT, RENDER_LOAD_DEFAULT);
	state.m_bTargetDrawn = true;
	batch.DrawBeginUntracked();
	batch.m_auiColors[0] = PackColor(tint);
	if (IRenderTarget* pResult = pBlur->GetResult())
		batch.DrawTexture(rect, pResult->GetTexture(), 0);
	if (bBackdrop && pBlur == state.m_spBackdropBlur.Get()) {
		state.m_bBackdropDrawn = true;
		state.m_Backdrop =
			SKeptBackdrop {true, rect, view, uiStrength, pTarget, pTarget->GetWidth(), pTarget->GetHeight()};
	}
}

} // namespace vorn
