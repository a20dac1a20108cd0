/*
 * Draws a dragged card as a tilted, scaled plane in the middle of a 2D frame. The constructor
 * makes the camera and the 3D batcher once; OnDraw closes the 2D batch, aims the camera, draws the
 * card and opens the 2D batch again.
 */
#include "game/ui/operative/UIDragOperative.h"

#include "engine/platform/Platform.h"
#include "engine/scene/SGCamera.h"
#include "game/draw/Draw3D.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/operative/UIOperative.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(UIDragOperative, IUIDragContainer);

namespace {

constexpr UI32 kDragQuads = 256;
// 2 atan 0.5: at depth 0 the drawing surface fills the screen.
constexpr float kFieldOfView = 53.130104f;
constexpr float kNear = 1.0f;
constexpr float kFar = 3000.0f;
// The smallest side a dragged card is drawn with.
constexpr float kDragMinSide = 128.0f;
constexpr float kLiftGrowth = 0.2f;

} // namespace

UIDragOperative::UIDragOperative(UIOperative* pCard) : m_spCard(pCard) {
	if (pCard)
		pCard->Refresh(nullptr);
	m_spCamera = new CSGCamera();
	m_spDraw3D = new CDraw3D(kDragQuads);
	IUIAppHost* pHost = GetUIAppHost();
	m_spDraw3D->Init(pHost ? pHost->GetUIFonts() : nullptr, pHost ? pHost->GetUIGenboxes() : nullptr, false);
	if (CPlatform* pPlatform = CPlatform::Get())
		m_spDraw3D->SetView(Rect(0.0f, 0.0f, float(pPlatform->GetUIWidth()), float(pPlatform->GetUIHeight())), false);
}

UIDragOperative::~UIDragOperative() {}

UIOperative* UIDragOperative::GetItem() const { return m_spCard; }

void UIDragOperative::OnDraw(SUIRenderContext& ctx) {
	CDrawBase* pDraw = ctx.m_pDraw;
	UIOperative* pCard = m_spCard;
	if (!pDraw || !pCard)
		return;
	// Paired with DrawBeginUntracked at the end. The early return stands before it, so the 2D
	// batch is not left closed.
	pDraw->DrawEndUntracked(0);
	const Rect& r = pDraw->GetScreenRect();
	const float cx = r.x + r.w / 2.0f, cy = r.y + r.h / 2.0f;
	m_spCamera->SetPerspective(r.h != 0.0f ? r.w / r.h : 1.0f, kFieldOfView, kNear, kFar);
	// The camera stands one screen width away, the distance at which this field of view spans
	// exactly that width. The centre is negated to match the negated origin below.
	m_spCamera->LookAtPoint(Vec3f(-cx, -cy, -r.w), Vec3f(-cx, -cy, 0.0f));
	m_spCamera->Apply();
	CDraw3D* pDraw3D = m_spDraw3D;
	pDraw3D->Begin3D(m_spCamera);
	pDraw3D->SetPixelSnap(true);
	const float t = GetTilt();
	const Vec2f grab = GetGrabOffset();
	const Vec2f pos(ctx.m_vOrigin.x + GetPosition().x, ctx.m_vOrigin.y + GetPosition().y);
	const float k = 1.0f + kLiftGrowth * GetLift();
	pDraw3D->SetOffset(Vec2f(-grab.x, -grab.y));
	// Offset and origin cancel at rest, which makes the grabbed point the pivot for tilt and
	// growth. With pos (100, 100) and grab (30, 40) the pivot is (130, 140).
	pDraw3D->SetOrigin(Vec3f(-(pos.x + grab.x), -(pos.y + grab.y), 0.0f));
	pDraw3D->SetCustomPlane(Vec3f(std::cos(t), -std::sin(t), 0.0f), Vec3f(std::sin(t), std::cos(t), 0.0f), Vec2f(k, k));
	const Rect& frame = pCard->GetFrame();
	// The sides are raised separately: 200 by 90 is drawn as 200 by 128.
	pCard->DrawCard(pDraw3D, Rect(0.0f, 0.0f, std::max(frame.w, kDragMinSide), std::max(frame.h, kDragMinSide)),
		GetDragAlpha() * std::clamp(ctx.m_fAlpha, 0.0f, 1.0f));
	pDraw3D->End3D();
	pDraw->DrawBeginUntracked();
}

} // namespace vorn
