#include "game/ui/operative/UIOpSheetCover.h"

#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/input/GameTouch.h"
#include "game/draw/UIAtlasHandles.h"
#include "game/ui/operative/UIOperativeDraw.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/style/UIStyles.h"
#include "game/ui/view/UIMath.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIOpSheetCover, IUICtrl);
VORN_DEFINE_CLASS(UIOpSheetCoverAfflictions, UIOpSheetCover);

namespace {

const Color4 kCoverWhite(1.0f, 1.0f, 1.0f, 1.0f);
constexpr UI32 kCoverCentre = ALIGN_HCENTER | ALIGN_VCENTER;
constexpr UI32 kCoverTopRight = ALIGN_RIGHT | ALIGN_TOP;
constexpr UI32 kCoverTopCentre = ALIGN_HCENTER | ALIGN_TOP;
constexpr int kCoverTitleFont = 8;
constexpr int kCoverDescFont = 1;
// The picture and the description keep this far from the cover's edges;
// the description starts this far down the cover.
constexpr float kCoverInset = 12.0f;
constexpr float kCoverDescStart = 0.49f;
// Below this scale a title is cut and ends in dots.
constexpr float kCoverMinTitleScale = 0.8f;
// From this many titles on, the lines close up.
constexpr UI32 kCoverDenseTitles = 6;
constexpr float kCoverOpenKeep = 0.7f;
constexpr float kCoverClosedKeep = 0.8f;
constexpr float kCoverAtRest = 0.995f;
constexpr int kCoverTraumaLevels = 4;

float CoverBoxHeight(SGenbox* pBox) { return pBox ? float(pBox->GetHeight()) : 0.0f; }

StringW CoverText(const char* key) { return SLocString(String(key)).GetString(); }

} // namespace

UIOpSheetCover::UIOpSheetCover(IUIOpPropertyContainer* pContainer, IUICtrlDelegate* pDelegate, const DBRef& style,
	const String& titleKey, float H)
	: IUICtrl(pDelegate, EmptyString()), m_spContainer(pContainer), m_sTitleKey(titleKey) {
	SetStyleNode(style);
	m_fCoverHeight = UIRound(H - CoverBoxHeight(SKILLBAR_L) - TITLE_GAP);
	// A missing or flat cover picture gives no aspect: the cover is then
	// as wide as it is high.
	const float boxW = BG_CARD_COVER_TRAITS ? float(BG_CARD_COVER_TRAITS->GetWidth()) : 0.0f;
	const float boxH = CoverBoxHeight(BG_CARD_COVER_TRAITS);
	m_fCoverWidth = boxW >= 0.0001f && boxH >= 0.0001f ? UIRound(boxW / boxH * m_fCoverHeight) : m_fCoverHeight;
	m_fCardWidth = m_fCoverWidth - 4.0f;
	m_fCardHeight = m_fCoverHeight - 6.0f;
	m_fWidth = m_fCoverWidth;
	m_fHeight = H;
	m_fClosedWidth = m_fOpenWidth = m_fCoverWidth;
	m_fClosedHeight = m_fOpenHeight = H;
}

UIOpSheetCover::~UIOpSheetCover() {}

UIOpSheetCoverAfflictions::~UIOpSheetCoverAfflictions() {}

void UIOpSheetCover::ApplyStyle(const DBRef& style) {
	IUICtrl::ApplyStyle(style);
	m_BoxImage.ReadFromStyle(style, "box_image", SUIImage());
	m_CardColor = GetStyleColor(style, "col_card", kCoverWhite);
	m_TitleColor = GetStyleColor(style, "col_title", kCoverWhite);
	m_DisabledTitleColor = GetStyleColor(style, "col_title_disabled", kCoverWhite);
	m_SndExpand.ReadFromStyle(style, "snd_expand", "");
	m_SndCollapse.ReadFromStyle(style, "snd_collapse", "");
	m_SndZoomIn.ReadFromStyle(style, "snd_zoom_in", "");
	m_SndZoomOut.ReadFromStyle(style, "snd_zoom_out", "");
}

void UIOpSheetCover::RefreshText() {
	IUICtrl::RefreshText();
	if (m_spContainer)
		m_spContainer->RefreshText();
}

void UIOpSheetCover::Place(const Rect& frame, const String& placement) {
	(void)placement;
	m_Frame = Rect(frame.x, frame.y, m_fWidth, m_fHeight);
}

void UIOpSheetCover::SetZoom(I32 card, IUIItem* pZoomItem) {
	m_iZoomedCard = card;
	m_ZoomItem = pZoomItem;
}

float UIOpSheetCover::StackStep() const {
	return (m_fCardWidth + OPEN_GAP - CLOSED_STEP) * m_fProgress + CLOSED_STEP;
}

Rect UIOpSheetCover::GetCoverRect(const Vec2f& pos, float h) const {
	return Rect(UIRound(pos.x), UIRound(pos.y + h - m_fCoverHeight), m_fCoverWidth, m_fCoverHeight);
}

Rect UIOpSheetCover::GetCardRect(const Vec2f& pos, float h, I32 index) const {
	const Rect cover = GetCoverRect(pos, h);
	const float base = UIRound(cover.x + m_fCoverWidth - m_fCardWidth);
	const float keep = 1.0f - m_fProgress;
	float ox = 0.0f, oy = 0.0f;
	if (m_spContainer && index >= 0 && UI32(index) < m_spContainer->GetCount()) {
		ox = m_spContainer->GetEntry(UI32(index)).m_fJitterX;
		oy = m_spContainer->GetEntry(UI32(index)).m_fJitterY;
	}
	const float x = UIRound(ox * keep + StackStep() * float(index + 1) + base);
	const float y = UIRound(oy * keep + UIRound(cover.y + m_fCoverHeight / 2.0f - m_fCardHeight / 2.0f));
	return Rect(x, y, m_fCardWidth, m_fCardHeight);
}

void UIOpSheetCover::OnUpdate(SUIUpdateContext& ctx) {
	IUICtrl::OnUpdate(ctx);
	const float n = m_spContainer ? float(m_spContainer->GetCount()) : 0.0f;
	const float b = CoverBoxHeight(SKILLBAR_L);
	m_fClosedHeight = m_fOpenHeight = m_fCoverHeight + b + TITLE_GAP;
	m_fClosedWidth = m_fCoverWidth + CLOSED_STEP * n;
	m_fOpenWidth = m_fCoverWidth + (m_fCardWidth + OPEN_GAP) * n;
	const float target = m_bOpen ? 1.0f : 0.0f;
	const float dt = std::max(float(ctx.m_fDt), 0.0f);
	const float k = m_bOpen ? kCoverOpenKeep : kCoverClosedKeep;
	m_fProgress = std::clamp(m_fProgress + (target - m_fProgress) * (1.0f - std::pow(k, 60.0f * dt)), 0.0f, 1.0f);
	m_fWidth = UIRound(m_fClosedWidth + m_fProgress * (m_fOpenWidth - m_fClosedWidth));
	m_fHeight = UIRound(m_fClosedHeight);
	m_Frame = Rect(m_Frame.x, m_Frame.y, m_fWidth, m_fHeight);
	if (!m_ZoomItem.Get())
		m_iZoomedCard = -1;
}

bool UIOpSheetCover::OnTouch(SUIInputContext& ctx) {
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (pTouch && pTouch->m_bNew) {
		m_iTouchedCard = -1;
		m_iZoomedCard = -1;
		if (m_bOpen && m_spContainer) {
			const Vec2f pos(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y);
			const float tx = pTouch->m_Current.m_fX, ty = pTouch->m_Current.m_fY;
			for (UI32 i = 0; i < m_spContainer->GetCount(); ++i) {
				const Rect r = GetCardRect(pos, m_Frame.h, I32(i));
				if (tx >= r.x && tx <= r.x + r.w && ty >= r.y && ty <= r.y + r.h)
					m_iTouchedCard = I32(i);
			}
		}
	}
	// A cover takes no key focus, so it answers IsEnabled with false; taps
	// are still its own: a touch that began on it and ends on it activates.
	if (!pTouch)
		return false;
	const Rect area(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	auto inside = [&](const STouchSnapshot& at) {
		return at.m_fX >= area.x && at.m_fX <= area.x + area.w && at.m_fY >= area.y && at.m_fY <= area.y + area.h;
	};
	if (!inside(pTouch->m_Start))
		return false;
	if (pTouch->m_iState == GESTURE_TAKEN || pTouch->m_bDown || !inside(pTouch->m_Current))
		return true;
	OnActivate(UI_ACTIVATED_BY_TAP);
	return true;
}

void UIOpSheetCover::OnActivate(I32 reason) {
	(void)reason;
	if (m_iTouchedCard < 0) {
		(m_bOpen ? m_SndCollapse : m_SndExpand).Play(1.0f);
		m_bOpen = !m_bOpen;
	}
	NotifyDelegate(this, 0);
}

void UIOpSheetCover::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw)
		return;
	const SUIDrawState saved(pDraw);
	const float a = Clamp01(ctx.m_fAlpha * m_fAlpha);
	const Vec2f P(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y);
	const float W = m_Frame.w, h = m_Frame.h;
	const float b = CoverBoxHeight(SKILLBAR_L);

	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	SetDrawColor(m_CardColor, pDraw, a);
	if (SKILLBAR_L && SKILLBAR_C && SKILLBAR_R)
		pDraw->DrawBar(P, SKILLBAR_L, SKILLBAR_C, SKILLBAR_R, 0, 0, 0, W);
	pDraw->m_uiAlign = kCoverCentre;
	SetDrawColor(kCoverWhite, pDraw, a);
	pDraw->SelectFont(kCoverTitleFont);
	DrawUILabel(pDraw, P.x + W / 2.0f, P.y + b / 2.0f, 0, m_sTitleKey.IsEmpty() ? StringW() : SLocString(m_sTitleKey).GetString());

	const Rect cover = GetCoverRect(P, h);
	if (m_spContainer) {
		const float base = UIRound(cover.x + m_fCoverWidth - m_fCardWidth);
		const float keep = 1.0f - m_fProgress;
		const bool bRest = m_fProgress > kCoverAtRest;
		for (I32 i = I32(m_spContainer->GetCount()) - 1; i >= 0; --i) {
			if (i == m_iZoomedCard)
				continue;
			// Left of the card on top of it the texts are hidden anyway.
			const float clip = i == 0 ? cover.x + cover.w - 2.0f
									  : m_fCardWidth + m_spContainer->GetEntry(UI32(i)).m_fJitterX * keep +
											StackStep() * float(i) + base - 2.0f;
			m_spContainer->DrawCard(pDraw, i, GetCardRect(P, h, i), bRest, a, clip);
		}
	}
	pDraw->SetPixelSnap(true);

	pDraw->m_uiAlign = 0;
	pDraw->m_fDrawScale = 1.0f;
	if (BG_CARD_COVER_TRAITS) {
		SetDrawColor(m_CardColor, pDraw, a);
		pDraw->DrawGenboxRect(cover, BG_CARD_COVER_TRAITS, 0, 0);
	}
	const float t = UIRound(m_fCoverHeight * kCoverDescStart);
	if (m_BoxImage.IsValid()) {
		pDraw->m_uiAlign = kCoverCentre;
		SetDrawColor(m_CardColor, pDraw, a);
		m_BoxImage.Draw(pDraw,
			Vec2f(cover.x + kCoverInset + (m_fCoverWidth - 2.0f * kCoverInset) / 2.0f, cover.y + kCoverInset + (t - 4.0f) / 2.0f),
			0, 0);
	}
	DrawDescription(pDraw, cover.x + kCoverInset, cover.y + t, m_fCoverWidth - 2.0f * kCoverInset, a);
	SGenbox* pStack = m_bOpen ? ICON_CARDSTACK_OPEN : ICON_CARDSTACK;
	if (pStack) {
		pDraw->m_uiAlign = kCoverTopRight;
		pDraw->m_fDrawScale = 1.0f;
		SetDrawColor(kCoverWhite, pDraw, a);
		pDraw->DrawGenboxAt(pStack, 0, 0, cover.x + m_fCoverWidth - kCoverInset, cover.y + kCoverInset);
	}
}

void UIOpSheetCover::DrawDescription(CDrawBase* pDraw, float x, float y, float w, float alpha) const {
	if (!pDraw || !m_spContainer || m_spContainer->GetCount() == 0)
		return;
	const SUIDrawState saved(pDraw);
	pDraw->m_uiAlign = kCoverCentre;
	pDraw->SelectFont(kCoverTitleFont);
	const float l = float(pDraw->GetFontHeight(0));
	const UI32 n = m_spContainer->GetCount();
	const float s = l + (n < kCoverDenseTitles ? 8.0f : 4.0f);
	for (UI32 i = 0; i < n; ++i) {
		const SOpProperty& e = m_spContainer->GetEntry(i);
		SetDrawColor(e.m_bEnabled ? m_TitleColor : m_DisabledTitleColor, pDraw, alpha);
		const StringW title = e.m_sTitleKey.IsEmpty() ? StringW() : SLocString(e.m_sTitleKey).GetString();
		const float cx = x + w / 2.0f, cy = y + float(i) * s + l / 2.0f;
		pDraw->m_fDrawScale = 1.0f;
		const float tw = MeasureUILabel(pDraw, title);
		const float scale = tw > 0.0f ? std::min(w / tw, 1.0f) : 1.0f;
		if (scale >= kCoverMinTitleScale) {
			pDraw->m_fDrawScale = scale;
			DrawUILabel(pDraw, cx, cy, DRAW_SCALE, title);
		} else {
			pDraw->m_fDrawScale = kCoverMinTitleScale;
			// The title goes over as data, never as a format.
			pDraw->DrawTextEllipsisFlags(u'.', DRAW_SCALE, cx, cy, w, u"%s", UILabelText(title).GetText());
		}
	}
}

void UIOpSheetCoverAfflictions::DrawDescription(CDrawBase* pDraw, float x, float y, float w, float alpha) const {
	IUIOpPropertyContainer* pContainer = GetContainer();
	if (!pDraw || !pContainer)
		return;
	const SUIDrawState saved(pDraw);
	pDraw->m_uiAlign = kCoverCentre;
	pDraw->SelectFont(kCoverTitleFont);
	const float l = float(pDraw->GetFontHeight(0));
	I32 trauma = 0;
	bool bSick = false;
	for (UI32 i = 0; i < pContainer->GetCount(); ++i) {
		const String& key = pContainer->GetEntry(i).m_sTitleKey;
		if (key.Equals(String("trauma_title"), true))
			++trauma;
		if (key.Equals(String("exp_sickness_title"), true))
			bSick = true;
	}
	if (trauma > 0) {
		// Appended, never formatted: the title is a translation.
		StringW line = CoverText("trauma_title");
		line.Append(u" x ");
		line.AppendInt(trauma);
		line.Append(u"\n\n");
		SetDrawColor(GetTitleColor(), pDraw, alpha);
		DrawUILabelFit(pDraw, x + w / 2.0f, y + l / 2.0f, 0, w, line);
		y += l + 8.0f;
	}
	if (bSick) {
		SetDrawColor(GetTitleColor(), pDraw, alpha);
		DrawUILabelFit(pDraw, x + w / 2.0f, y + l / 2.0f, 0, w, CoverText("exp_sickness_title"));
		y += l + 8.0f;
	}
	String key;
	if (bSick)
		key.Assign("affliction_desc_exp_sickness");
	else if (trauma >= 1 && trauma <= kCoverTraumaLevels) {
		key.Assign(m_bTourist ? "affliction_desc_trauma_tourist_" : "affliction_desc_trauma_");
		key.AppendInt(trauma);
	}
	if (key.IsEmpty())
		return;
	pDraw->m_uiAlign = kCoverTopCentre;
	SetDrawColor(kCoverWhite, pDraw, alpha);
	pDraw->SelectFont(kCoverDescFont);
	pDraw->m_fDrawScale = 1.0f;
	DrawUILabelWrapped(pDraw, x + w / 2.0f, y + 12.0f, w, 0, SLocString(key).GetString());
}

} // namespace vorn
