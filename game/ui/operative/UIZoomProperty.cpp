#include "game/ui/operative/UIZoomProperty.h"

#include "engine/draw/DrawBase.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/operative/UIOpSheetCover.h"
#include "game/ui/view/UICurves.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIZoomProperty, IUIItem);

namespace {

constexpr UI32 kZoomQuads = 2048;
// With this field of view an eye as far from the plane as the screen is
// wide sees one pixel per unit on it.
constexpr float kZoomFieldOfView = 53.130104f;
constexpr float kZoomNear = 1.0f;
constexpr float kZoomFar = 3000.0f;

} // namespace

UIZoomProperty::UIZoomProperty(UIOpSheetCover* pCover, I32 cardIndex)
	: m_spCamera(new CSGCamera()), m_spDraw3D(new CDraw3D(kZoomQuads)), m_spCover(pCover), m_iCardIndex(cardIndex) {
	IUIAppHost* pHost = GetUIAppHost();
	m_spDraw3D->Init(pHost ? pHost->GetUIFonts() : nullptr, pHost ? pHost->GetUIGenboxes() : nullptr, false);
}

UIZoomProperty::~UIZoomProperty() {}

float UIZoomProperty::GetScale() const {
	return 1.0f + GROWTH * GetCurveEaseOut3()->Evaluate(std::clamp(m_fProgress, 0.0f, 1.0f));
}

Rect UIZoomProperty::GetCardScreenRect() const {
	UIOpSheetCover* pCover = m_spCover;
	if (!pCover)
		return m_Frame;
	const Rect cover = pCover->LocalToScreen(pCover->GetFrame(), false);
	return pCover->GetCardRect(Vec2f(cover.x, cover.y), cover.h, m_iCardIndex);
}

void UIZoomProperty::OnUpdate(SUIUpdateContext& ctx) {
	const float dt = std::max(float(ctx.m_fDt), 0.0f);
	if (m_spCover) {
		const Rect screen = GetCardScreenRect();
		IUIItem* pParent = GetParent();
		SetRect(pParent ? pParent->ScreenToLocal(screen, true) : screen);
		if (!m_bClosing) {
			m_fProgress = std::min(m_fProgress + OPEN_RATE * dt, 1.0f);
			return;
		}
	} else {
		m_bClosing = true;
	}
	m_fProgress -= CLOSE_RATE * dt;
	if (m_fProgress < 0.0f) {
		m_fProgress = 0.0f;
		RemoveFromParent();
	}
}

bool UIZoomProperty::OnTouch(SUIInputContext& ctx) {
	CGameTouchInput* pTouch = ctx.m_pTouch;
	if (!pTouch)
		return false;
	const float x = pTouch->m_Current.m_fX, y = pTouch->m_Current.m_fY;
	const Rect f(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y, m_Frame.w, m_Frame.h);
	const bool bInside = x >= f.x && x <= f.x + f.w && y >= f.y && y <= f.y + f.h;
	// Only a touch that begins now closes the card: the tap that opened it
	// is still being let go.
	if (pTouch->m_bNew && !m_bClosing) {
		m_bClosing = true;
		if (UIOpSheetCover* pCover = m_spCover) {
			pCover->SetZoom(-1, nullptr);
			pCover->GetZoomOutSound().Play(1.0f);
		}
	}
	return bInside;
}

void UIZoomProperty::OnDraw(SUIRenderContext& ctx) {
	UIOpSheetCover* pCover = m_spCover;
	CDrawBase* pDraw = ctx.m_pDraw;
	if (!pCover || !pDraw || !pCover->GetContainer())
		return;
	const float a = std::clamp(float(ctx.m_fAlpha * m_fAlpha), 0.0f, 1.0f);
	const Vec2f F(m_Frame.x + ctx.m_vOrigin.x, m_Frame.y + ctx.m_vOrigin.y);
	const float w = m_Frame.w, h = m_Frame.h;
	pDraw->DrawEndUntracked(0);

	// The eye stands as far from the screen plane as the screen is wide:
	// with the camera's horizontal field of view that shows one pixel per
	// unit at depth 0, so the card at scale 1 covers its place in the stack.
	const Rect& S = pDraw->GetScreenRect();
	const float cx = S.x + S.w / 2.0f, cy = S.y + S.h / 2.0f;
	m_spCamera->SetPerspective(S.h != 0.0f ? S.w / S.h : 1.0f, kZoomFieldOfView, kZoomNear, kZoomFar);
	m_spCamera->LookAtPoint(Vec3f(-cx, -cy, -S.w), Vec3f(-cx, -cy, 0.0f));
	m_spCamera->Apply();
	CDraw3D* pDraw3D = m_spDraw3D;
	pDraw3D->Begin3D(m_spCamera);
	const float s = GetScale();
	pDraw3D->SetOffset(Vec2f(-(PIVOT_X * w), -PIVOT_Y * h));
	pDraw3D->SetOrigin(Vec3f(-(F.x + PIVOT_X * w), -(F.y + PIVOT_Y * h), 0.0f));
	pDraw3D->SetCustomPlane(Vec3f(1.0f, 0.0f, 0.0f), Vec3f(0.0f, 1.0f, 0.0f), Vec2f(s, s));
	pCover->GetContainer()->DrawCard(pDraw3D, m_iCardIndex, Rect(0.0f, 0.0f, w, h), true, a, 0.0f);
	pDraw3D->End3D();
	pDraw->DrawBeginUntracked();
}

} // namespace vorn
