/*
 * Rolls the credits by one number, the offset that OnUpdate raises with time and OnDraw subtracts
 * from the starting height. Nothing is laid out in advance: OnDraw walks down from the game logo
 * to the closing line, adding each block's height to a running y, and notes three positions for
 * the getters. SetCreditsNode fills the entries beforehand, and DrawCreditEntry draws one and
 * returns its height. Font, alignment, scale and colour are shared state on the draw object, so
 * the steps set what they rely on.
 */
#include "game/ui/frontend/UICreditsView.h"

#include "engine/core/math/Math.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UICurves.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UICreditsView, IUIView);

namespace {

constexpr float kCreditsEntryWidth = 680.0f;
constexpr float kCreditsEntryFrameHeight = 72.0f;

float CreditsNearest(float x) { return std::round(x); }

// White at the alpha, counted once.
void CreditsWhite(CDrawBase* pDraw, float alpha) { SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, alpha); }

// The text top-centred at the point in the font.
void CreditsLine(CDrawBase* pDraw, I32 font, float x, float y, const StringW& text) {
	pDraw->SelectFont(font);
	pDraw->m_fDrawScale = 1.0f;
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
	DrawUILabel(pDraw, x, y, 0, text);
}

// The image at the scale, its alignment point at pos.
void CreditsImage(CDrawBase* pDraw, const SUIImage& image, float scale, UI32 align, const Vec2f& pos) {
	if (!image.IsValid())
		return;
	pDraw->m_uiAlign = align;
	pDraw->m_fDrawScale = scale;
	image.Draw(pDraw, pos, DRAW_SCALE, 0);
	pDraw->m_fDrawScale = 1.0f;
}

} // namespace

UICreditsView::UICreditsView()
	: IUIView(DBRef()), m_GameBy("cred_a_game_by"), m_Thanks("cred_special_thanks"), m_LastLine(LAST_LINE_KEY) {
	SetCreditsNode(CEngineGameApp::GetDBRef("/game.credits"));
	m_GameLogo.SetFromName(String("LOGO_QUARRELHOUNDS"), SUIImage());
	m_MakerLogo.SetFromName(String("logo_orvenholt"), SUIImage());
}

UICreditsView::~UICreditsView() {}

void UICreditsView::SetCreditsNode(const DBRef& credits) {
	m_Credits = credits;
	// Emptied first, so a second call replaces the roll instead of adding to it.
	m_aEntries.RemoveAll();
	const I32 count = credits.GetChildCount();
	for (I32 i = 0; i < count; ++i) {
		const DBRef child = credits.GetChild(i);
		SCreditEntry entry;
		entry.m_Name.SetKey(child.GetString("name", EmptyString()));
		entry.m_Work.SetKey(child.GetString("work", EmptyString()));
		entry.m_Portrait.SetFromName(child.GetString("portrait", EmptyString()), SUIImage());
		m_aEntries.Add(entry);
	}
}

void UICreditsView::Place(const Rect& frame, const String& placement) {
	(void)placement;
	SetRect(frame);
}

void UICreditsView::OnParentResize(const Rect& parentFrame) { SetRect(parentFrame); }

void UICreditsView::OnUpdate(SUIUpdateContext& ctx) {
	IUIView::OnUpdate(ctx);
	const float before = m_fOffset;
	m_fOffset += float(ctx.m_fDt) * ROLL_SPEED;
	// True just in the update that carries the offset over END_OFFSET, for example from 2099.5 to
	// 2100.0, so later frames do not repeat the command. SetRollOffset with a value of 2100 or
	// more steps over it, and going back below lets it run again.
	if (before < END_OFFSET && END_OFFSET <= m_fOffset)
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand("end_credits");
}

float UICreditsView::DrawCreditEntry(CDrawBase* pDraw, const Vec2f& point, SCreditEntry& entry) const {
	const SUIImage& portrait = entry.m_Portrait;
	const Rect F(CreditsNearest(point.x - kCreditsEntryWidth / 2.0f), CreditsNearest(point.y), kCreditsEntryWidth,
		kCreditsEntryFrameHeight);
	// Opaque whatever the view's alpha; the colours are packed once, as
	// every entry draws in the same two.
	static const UI32 s_uiFrameColor = PackUIColor(Color4(1.0f, 0.11f, 0.11f, 0.11f), 1.0f);
	static const UI32 s_uiWhite = PackUIColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), 1.0f);
	pDraw->m_auiColors[0] = s_uiFrameColor;
	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	pDraw->DrawBox(F, BTNBOX_R10_FLAT_TL, BTNBOX_R10_FLAT_T, BTNBOX_R10_FLAT_L, 1, 15, 0);
	pDraw->m_auiColors[0] = s_uiWhite;
	// The portrait's bottom lies 92 below the frame's top, so it reaches 20 under the 72 high
	// frame but stays inside the 110 the entry takes up.
	CreditsImage(pDraw, portrait, 0.5f, ALIGN_HCENTER | ALIGN_BOTTOM, Vec2f(F.x + 40.0f, F.y + 92.0f));
	pDraw->m_auiColors[0] = s_uiWhite;
	pDraw->SelectFont(NAME_FONT);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	DrawUILabel(pDraw, F.x + 350.0f, F.y + 22.0f, 0, entry.m_Name.GetString());
	pDraw->SelectFont(HEADING_FONT);
	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	DrawUILabel(pDraw, F.x + 350.0f, F.y + 53.0f, 0, entry.m_Work.GetString());
	return ENTRY_HEIGHT;
}

void UICreditsView::OnDraw(SUIRenderContext& ctx) {
	IUIView::OnDraw(ctx);
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const float a = Clamp01(float(ctx.m_fAlpha) * GetAlpha());
	const Rect& frame = GetFrame();
	const float X = frame.x + ctx.m_vOrigin.x, Y = frame.y + ctx.m_vOrigin.y;
	const float W = frame.w, H = frame.h;
	const float t = m_fOffset;

	// The screen behind darkens and blurs as the roll gets going.
	const float b = GetCurveEaseInOut1()->Evaluate(Clamp01((t - 100.0f) / 300.0f));
	const float s = GetCurveEaseOut4()->Evaluate(Clamp01((t - 250.0f) / 150.0f));
	if (b > 0.001f) {
		const RectI& v = pDraw->GetViewport();
		const Rect viewport(float(v.x), float(v.y), float(v.w), float(v.h));
		// Drained for the panel alone; without the reset below, the logos and texts would be drawn
		// with the lowered saturation too.
		pDraw->m_fSaturation = 1.0f - 0.8f * b;
		if (IUIAppHost* pHost = GetUIAppHost())
			pHost->DrawBlurPanel(*pDraw, viewport, I32(32.0f * s),
				Color4(a, 1.0f - 0.82f * b, 1.0f - 0.78f * b, 1.0f - 0.77f * b), Color4(0.9f * b, 0.09f, 0.11f, 0.115f));
		pDraw->m_fSaturation = 1.0f;
	}

	const float x = X + W / 2.0f;
	float y = Y + H - 180.0f - t;

	const Vec2f logo = m_GameLogo.GetSize();
	// The smaller y is the higher place, so the logo rests at the fixed one until the roll passes
	// it. With a 1080 high frame at 0 and a 400 high image, y starts at 900 and the logo waits at
	// 540 - 160 = 380 until offset 520. y itself is left alone, so the blocks below keep moving
	// meanwhile.
	m_fGameLogoTop = std::fmin(y, Y + H / 2.0f - 0.4f * logo.y);
	CreditsWhite(pDraw, a);
	CreditsImage(pDraw, m_GameLogo, 0.5f, ALIGN_HCENTER | ALIGN_TOP, Vec2f(x, m_fGameLogoTop));
	y += std::ceil(logo.y / 2.0f) + 60.0f;

	CreditsWhite(pDraw, a);
	CreditsLine(pDraw, NAME_FONT, x, y, m_GameBy.GetString());
	y += float(pDraw->GetFontHeight(0)) + 20.0f;

	CreditsWhite(pDraw, a);
	CreditsImage(pDraw, m_MakerLogo, 1.5f, ALIGN_HCENTER | ALIGN_TOP, Vec2f(x, y));
	y += std::ceil(1.5f * m_MakerLogo.GetSize().y) + 140.0f;
	m_fMakerBlockEnd = y;

	for (UI32 i = 0; i < m_aEntries.GetCount(); ++i) {
		y += DrawCreditEntry(pDraw, Vec2f(x, y), m_aEntries[i]);
		y += ENTRY_GAP;
	}

	y += 20.0f;
	m_fThanksTop = y;
	// The entries were drawn in opaque white, so the view's alpha is set anew for the closing
	// lines.
	CreditsWhite(pDraw, a);
	CreditsLine(pDraw, HEADING_FONT, x, y, m_Thanks.GetString());
	y += float(pDraw->GetFontHeight(0)) + 10.0f;
	CreditsWhite(pDraw, a);
	CreditsLine(pDraw, NAME_FONT, x, y, m_LastLine.GetString());
	pDraw->m_uiAlign = 0;
}

} // namespace vorn
