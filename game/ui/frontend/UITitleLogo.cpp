/*
 * Works out the logo's offset, scale and fade on each update and draws the image with them. Place
 * chooses between the slow motion and the still logo and loads the image; until the first OnUpdate
 * the fade is 0, so nothing shows.
 */
#include "game/ui/frontend/UITitleLogo.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/style/UIColor.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/view/UIMath.h"

namespace vorn {

VORN_DEFINE_CLASS(UITitleLogo, IUIView);

UITitleLogo::~UITitleLogo() {}

void UITitleLogo::Place(const Rect& frame, const String& placement) {
	const TArray<String> words = placement.Split(" ");
	if (words.GetCount() >= 2 && words[0].Equals(String("wipe"), true) && words[1].Equals(String("slow"), false))
		m_iSlow = 1;
	SetRect(frame);
	m_Image.SetFromName(String("LOGO_QUARRELHOUNDS"), SUIImage());
}

void UITitleLogo::OnUpdate(SUIUpdateContext& ctx) {
	IUIView::OnUpdate(ctx);
	if (m_iSlow) {
		// As t goes from 0 to 1 the offset falls from 80 to 30 and the scale from 0.75 to 0.4, the
		// same values the still logo uses.
		m_fProgress = Clamp01(m_fProgress + SLOW_RATE * ctx.m_fDt);
		const float t = GetCurveEaseOut2()->Evaluate(m_fProgress);
		m_fOffsetX = 0.0f;
		m_fOffsetY = 80.0f - 50.0f * t;
		m_fScale = 0.75f - 0.35f * t;
		m_fFade = t;
		return;
	}
	m_fProgress = 1.0f;
	m_fOffsetX = 0.0f;
	m_fOffsetY = 30.0f;
	m_fScale = 0.4f;
	m_fFade = 1.0f;
}

void UITitleLogo::OnDraw(SUIRenderContext& ctx) {
	IUIView::OnDraw(ctx);
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pDraw || !m_Image.IsValid())
		return;
	const float alpha = Clamp01(ctx.m_fAlpha * GetAlpha()) * m_fFade;
	pDraw->m_uiAlign = 12;
	SetDrawColor(Color4(1.0f, 1.0f, 1.0f, 1.0f), pDraw, alpha);
	// The draw scale is shared by whatever draws next, so it is put back afterwards.
	const float scale = pDraw->m_fDrawScale;
	pDraw->m_fDrawScale = m_fScale;
	const Rect& f = GetFrame();
	m_Image.Draw(pDraw, Vec2f(f.x + ctx.m_vOrigin.x + f.w * 0.5f + m_fOffsetX, f.y + ctx.m_vOrigin.y + m_fOffsetY), 8, 0);
	pDraw->m_fDrawScale = scale;
	pDraw->m_uiAlign = 0;
}

} // namespace vorn
