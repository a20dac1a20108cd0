/*
 * Times and draws two controls of a station screen: a title with an upgrade hint, and an
 * information strip. For the title, OnUpdate turns elapsed time into a phase and a blend from 0 to
 * 1, and OnDraw uses that blend as the weight between the current level and the next one. The
 * strip works the same way with a single growing slide value that OnDraw turns into its left edge.
 * Both drawing methods hold an STitleDrawState, so the shared draw object gets its settings back
 * on return.
 */
#include "game/ui/basecamp/UIStationTitle.h"

#include "engine/core/text/StringUtil.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UIView.h"
#include "game/ui/view/UIViewController.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIStationTitleCtrl, UIButtonCtrl);
VORN_DEFINE_CLASS(UIInfoBox, IUICtrl);

namespace {

// Below this alpha a part of the title is left out.
constexpr float kTitleVisible = 0.004f;
const Color4 kTitleIconGold(1.0f, 0.8313725f, 0.6784314f, 0.12941177f);
const Color4 kTitleIconDark(1.0f, 0.15686275f, 0.15686275f, 0.14901961f);
const Color4 kTitleWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Takes the alignment, first colour, scale and font on construction and puts them back on
// destruction, so an early return, such as the one for level 0, restores them too. The draw object
// must outlive it.
struct STitleDrawState {
	explicit STitleDrawState(CDrawBase* p)
		: pDraw(p), align(p->m_uiAlign), color(p->m_auiColors[0]), scale(p->m_fDrawScale), font(p->GetCurrentFontIndex()) {}
	~STitleDrawState() {
		pDraw->m_uiAlign = align;
		pDraw->m_auiColors[0] = color;
		pDraw->m_fDrawScale = scale;
		pDraw->SelectFont(font);
	}
	CDrawBase* pDraw;
	UI32 align;
	UI32 color;
	float scale;
	int font;
};

} // namespace

StringW FormatLevelText(const char* key, I32 level) {
	const StringW format = SLocString(String(key)).GetString();
	return FormatDataW(format.GetText(), {level});
}

// ---- the title ------------------------------------------------------------------------------

UIStationTitleCtrl::UIStationTitleCtrl(IUICtrlDelegate* pOwner, const DBRef& style) : UIButtonCtrl(pOwner, style) {}

UIStationTitleCtrl::~UIStationTitleCtrl() {}

void UIStationTitleCtrl::Place(const Rect& frame, const String& placement) {
	(void)placement;
	// Only the position of the given frame counts; its size is dropped.
	SetRect(Rect(frame.x, frame.y, WIDTH, HEIGHT));
}

void UIStationTitleCtrl::OnUpdate(SUIUpdateContext& ctx) {
	UIButtonCtrl::OnUpdate(ctx);
	const float dt = ctx.m_fDt;
	m_fPhaseTimer -= dt;
	if (m_fPhaseTimer <= 0.0f) {
		// The timer restarts at the full 4 s, so whatever a long frame overshot is not carried
		// over.
		m_fPhaseTimer = PHASE_SECONDS;
		// Phase 1 starts only while the upgrade is affordable, but phase 0 follows it regardless.
		// If the money goes during phase 1, the upgrade stays shown until the timer runs out.
		m_iPhase = m_iPhase == 0 && m_bAffordable ? 1 : 0;
	}
	// Moves by 1 per second: after a switch to phase 1 the blend is 0.25 at a quarter second, and
	// full for the last 3 of the 4 seconds.
	m_fPhaseBlend = std::clamp(m_fPhaseBlend + (m_iPhase == 1 ? dt : -dt), 0.0f, 1.0f);
	const UIViewController* pController = GetViewController();
	const bool bPopup = pController && pController->CountChildViews(UI_VIEW_POPUP) > 0;
	SetEnabled(m_bOffered && !bPopup);
}

void UIStationTitleCtrl::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const STitleDrawState saved(pDraw);
	const float a = std::clamp(ctx.m_fAlpha * GetAlpha(), 0.0f, 1.0f);
	const float x = m_Frame.x + ctx.m_vOrigin.x;
	const float y = m_Frame.y + ctx.m_vOrigin.y;
	const float w = m_Frame.w;
	const float h = m_Frame.h;
	const float b = m_fPhaseBlend;
	if (m_fEnabledFade > 0.005f)
		GetFrameBox().Draw(pDraw, Rect(x, y, w, h), GetColor(COL_FRAME), a * m_fEnabledFade);

	const Vec2f icon(x + 30.0f, y + h * 0.5f);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(kTitleIconGold, pDraw, a);
	SUIImage(String("ICON_STRUCTURE_BUTTON")).Draw(pDraw, icon, 0, 0);
	// Without a valid level icon the upgrade icon is left out as well. With one, the two weights
	// add up to a: at blend 0.25 the level icon gets 0.75 and the upgrade icon 0.25.
	if (m_imgLevelIcon.IsValid()) {
		if (a * (1.0f - b) > kTitleVisible) {
			SetDrawColor(kTitleIconDark, pDraw, a * (1.0f - b));
			m_imgLevelIcon.Draw(pDraw, icon, 0, 0);
		}
		if (a * b > kTitleVisible) {
			SetDrawColor(kTitleIconDark, pDraw, a * b);
			SUIImage(String("ICON_STRUCTURE_UPGRADE")).Draw(pDraw, icon, 0, 0);
		}
	}

	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_TOP;
	pDraw->SelectFont(12);
	SetDrawColor(kTitleWhite, pDraw, a);
	// The text starts 75 in and may take 350 of the 430 pixels, which leaves 5 free at the right.
	DrawUILabelFit(pDraw, x + 75.0f, std::round(y) + 2.0f, 0, w - 80.0f, SLocString(m_sName).GetString());

	// Level 0 stands for a station without a level to show, so the second line is left out.
	if (m_iLevel == 0)
		return;
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_BOTTOM;
	pDraw->SelectFont(6);
	const float ly = std::round(y + h) - 3.0f;
	if (a * (1.0f - b) > kTitleVisible) {
		SetDrawColor(kTitleWhite, pDraw, a * (1.0f - b));
		DrawUILabel(pDraw, x + 75.0f, ly, 0, FormatLevelText("station_level", m_iLevel));
	}
	if (a * b > kTitleVisible) {
		SetDrawColor(kTitleWhite, pDraw, a * b);
		DrawUILabel(pDraw, x + 75.0f, ly, 0, FormatLevelText("station_upgrade_level", m_iLevel + 1));
	}
}

// ---- the info box -----------------------------------------------------------------------------

UIInfoBox::UIInfoBox(const DBRef& style, const String& textKey) : IUICtrl(nullptr, textKey) { SetStyleNode(style); }

UIInfoBox::~UIInfoBox() {}

void UIInfoBox::Place(const Rect& frame, const String& placement) {
	(void)placement;
	SetRect(frame);
}

void UIInfoBox::OnUpdate(SUIUpdateContext& ctx) {
	IUICtrl::OnUpdate(ctx);
	// Grows without a limit here; OnDraw clamps it, so GetSlide can return more than 1.
	m_fSlide += 1.5f * ctx.m_fDt;
}

void UIInfoBox::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const STitleDrawState saved(pDraw);
	const float a = std::clamp(ctx.m_fAlpha * GetAlpha(), 0.0f, 1.0f);
	const float x = m_Frame.x + ctx.m_vOrigin.x;
	const float y = m_Frame.y + ctx.m_vOrigin.y;
	const float w = m_Frame.w;
	const float h = m_Frame.h;
	const RectI& viewport = pDraw->GetViewport();
	const float right = float(viewport.x + viewport.w);
	const float t = GetCurveEaseOut3()->Evaluate(std::clamp(m_fSlide, 0.0f, 1.0f));
	// With the edge at 1920 and x at 1500, a curve value of 0.5 puts the left side at 1710. The
	// strip's width follows from the edge, not from the frame's width, which only sets the text's
	// wrapping.
	const float left = right + t * (x - right);

	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_TOP;
	SetDrawColor(Color4(1.0f, 0.0f, 0.0f, 0.0f), pDraw, 0.5f * a);
	pDraw->DrawRect(Rect(left, y, right - left, h), 0, 0);
	// For a height of 24 or more this is the strip's centre: 60 gives y + 30. Lower strips keep it
	// at y + 12.
	const float middle = y + 12.0f + std::max(h - 24.0f, 0.0f) * 0.5f;
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	SetDrawColor(kTitleWhite, pDraw, a);
	SUIImage(String("ICON_INFORMATION")).Draw(pDraw, Vec2f(left + 42.0f, middle), 0, 0);
	pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_VCENTER;
	pDraw->SelectFont(5);
	DrawUILabelWrapped(pDraw, left + 88.0f, middle, std::max(w - 24.0f, 0.0f) - 76.0f, 0, GetLabel());
}

} // namespace vorn
