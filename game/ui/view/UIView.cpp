#include "game/ui/view/UIView.h"

#include "engine/platform/EngineGameApp.h"
#include "engine/platform/input/GameTouch.h"
#include "game/ui/gameplay/InputDeviceTracker.h"
#include "engine/audio/PlaySample.h"
#include "game/ui/view/UICurves.h"

#include <cmath>

namespace vorn {

VORN_DEFINE_CLASS(IUIView, IUIItem);

namespace {

// The views focused so far, the last on top. A view may stand in it more
// than once; entries of views that died read as null. Never destroyed: a
// view kept by a static may die at exit after the stack would have
// (statics die in the reverse order of their making), and reads it as it
// goes.
TArray<TWeakRef<IUIView>>& FocusStack() {
	static TArray<TWeakRef<IUIView>>* const s_pStack = new TArray<TWeakRef<IUIView>>();
	return *s_pStack;
}

const char* const kFocusMoveSound = "/samples.MENU_next";

bool InsideInclusive(const Rect& r, const Vec2f& p) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

Vec2f Centre(const Rect& r) { return Vec2f(r.x + r.w * 0.5f, r.y + r.h * 0.5f); }

float Distance(const Vec2f& a, const Vec2f& b) {
	const float dx = a.x - b.x, dy = a.y - b.y;
	return std::sqrt(dx * dx + dy * dy);
}

} // namespace

IUIView* IUIView::GetFocusTop() {
	const TArray<TWeakRef<IUIView>>& stack = FocusStack();
	return stack.GetCount() ? stack[stack.GetCount() - 1].Get() : nullptr;
}

UI32 IUIView::GetFocusStackDepth() { return FocusStack().GetCount(); }

IUIView::IUIView(const DBRef& style, IUIViewCloseListener* pListener) : m_pCloseListener(pListener) {
	m_Style = style;
	m_fAlpha = 0.0f;
}

IUIView::~IUIView() {
	// Only the top is cleaned: the focus goes back to the live view below.
	// Deeper entries of this view read as dead once it has gone.
	TArray<TWeakRef<IUIView>>& stack = FocusStack();
	while (stack.GetCount()) {
		IUIView* pTop = stack[stack.GetCount() - 1].Get();
		if (pTop && pTop != this)
			break;
		stack.RemoveAt(stack.GetCount() - 1);
	}
}

void IUIView::Update(SUIUpdateContext& ctx) {
	if (m_bShown) {
		if (m_fProgress == 0.0f)
			OnShow();
		m_fProgress += m_fWipeSpeed * ctx.m_fDt;
		m_iWipeStyle = m_fProgress >= 1.0f ? 0 : m_iWipeInStyle;
	} else if (m_fProgress > 0.0f) {
		m_fProgress -= m_fWipeSpeed * ctx.m_fDt;
		m_iWipeStyle = m_iWipeOutStyle;
		if (m_fProgress <= 0.0f) {
			m_fProgress = 0.0f;
			OnHidden();
			if (!m_PendingCommand.IsEmpty()) {
				// Runs after the parent's children, once it has removed
				// this view; dropped without a parent.
				if (IUIItem* pParent = GetParent())
					pParent->QueueCommand(m_PendingCommand);
				m_PendingCommand = EmptyString();
			}
			if (m_pCloseListener)
				m_pCloseListener->OnViewClosed(this);
		}
	}
	// Asked again each update until the parent has let the view go.
	if (m_fProgress <= 0.0f && m_bClosing)
		RemoveFromParent();
	m_fProgress = m_fProgress < 0.0f ? 0.0f : (m_fProgress > 1.0f ? 1.0f : m_fProgress);
	m_fAlpha = GetCurveEaseOut2()->Evaluate(m_fProgress);
	// The focused item may have moved away from the cursor.
	if (const IUIItem* pFocused = m_FocusedItem.Get()) {
		const Rect& f = pFocused->GetFrame();
		if (!InsideInclusive(f, m_vFocusPoint))
			m_vFocusPoint = Centre(f);
	}
	IUIItem::Update(ctx);
}

bool IUIView::OnTouch(SUIInputContext& ctx) {
	if (IUIItem::OnTouch(ctx))
		return true;
	if (!IsVisible())
		return false;
	const CGameTouchInput* pTouch = ctx.m_pTouch;
	if (pTouch && pTouch->m_iState == GESTURE_TAP) {
		const float x0 = m_Frame.x + ctx.m_vOrigin.x, y0 = m_Frame.y + ctx.m_vOrigin.y;
		const float x1 = x0 + m_Frame.w, y1 = y0 + m_Frame.h;
		auto inside = [&](const STouchSnapshot& s) { return s.m_fX >= x0 && s.m_fX <= x1 && s.m_fY >= y0 && s.m_fY <= y1; };
		if (OnTap(ctx, inside(pTouch->m_Current) && inside(pTouch->m_Start)))
			return true;
	}
	return IsModal();
}

bool IUIView::IsVisible() const { return m_fProgress > 0.0f; }

void IUIView::ApplyStyle(const DBRef& style) {
	IUIItem::ApplyStyle(style);
	m_iWipeInStyle = style.GetI32("wipe_in_style", 1);
	m_iWipeOutStyle = style.GetI32("wipe_out_style", 1);
	m_fWipeSpeed = style.GetReal("wipe_speed", m_fWipeSpeed);
}

void IUIView::Open() {
	m_bShown = true;
	m_bClosing = false;
	m_PendingCommand = EmptyString();
}

void IUIView::BeginClose(bool bSilent) {
	if (!m_bClosing)
		OnClose(bSilent);
	m_bShown = false;
	m_bClosing = true;
}

void IUIView::CloseWithCommand(const String& line, bool bSilent) {
	BeginClose(bSilent);
	m_PendingCommand = line;
}

// ---- focus -------------------------------------------------------------------

void IUIView::SetFocus(IUIItem* pItem) {
	if (!pItem) {
		m_FocusedItem = nullptr;
		return;
	}
	m_FocusedItem = pItem;
	m_vFocusPoint = Centre(pItem->GetFrame());
	if (IUIItem* pParent = pItem->GetParent())
		pParent->EnsureVisible(pItem);
	if (GetFocusTop() != this)
		FocusStack().Add(TWeakRef<IUIView>(this));
}

bool IUIView::OnKey(const Event_GameKey& key, SUIInputContext& ctx) {
	if (!m_FocusedItem.Get() && GetChildCount())
		GetChild(0)->TakeFocus();
	IUIItem* pFocused = m_FocusedItem.Get();
	if (!pFocused)
		return false;
	IUIItem* pParent = pFocused->GetParent();
	if (!pParent)
		return false;
	const Rect reference = pFocused->LocalToScreen(pFocused->GetFrame(), false);
	const Vec2f screenPoint = pFocused->LocalToScreenPoint(m_vFocusPoint, false);
	const SInputDeviceTracker* pTracker = ctx.m_ppInputTracker ? *ctx.m_ppInputTracker : nullptr;
	static const struct {
		I32 action;
		EFocusDirection dir;
	} kMoves[] = {{UI_ACTION_UP, FOCUS_UP}, {UI_ACTION_DOWN, FOCUS_DOWN}, {UI_ACTION_LEFT, FOCUS_LEFT}, {UI_ACTION_RIGHT, FOCUS_RIGHT}};
	for (const auto& move : kMoves) {
		if (!pTracker || !pTracker->IsAction(move.action, key))
			continue;
		IUIItem* pTarget = FindFocus(move.dir, pParent, m_vFocusPoint, true, reference, pFocused);
		if (!pTarget)
			break;
		const Rect t = pTarget->LocalToScreen(pTarget->GetFrame(), false);
		const bool bVertical = move.dir == FOCUS_UP || move.dir == FOCUS_DOWN;
		// The cursor keeps the coordinate across the move when it still lies
		// on the new item, so a column of items is walked in a straight line.
		const Vec2f moved = bVertical ? Vec2f(screenPoint.x, t.y + t.h * 0.5f) : Vec2f(t.x + t.w * 0.5f, screenPoint.y);
		SetFocus(pTarget);
		if (InsideInclusive(t, moved))
			m_vFocusPoint = pTarget->ScreenToLocalPoint(moved, false);
		CEngineGameApp* pApp = EngineApp();
		PlaySample(pApp ? pApp->GetAudioManager() : nullptr, CEngineGameApp::GetDBRef(kFocusMoveSound), 1.0f, 0.0f, 0.0f);
		return true;
	}
	// The view's other children are not offered the key.
	if (pFocused->OnKey(key, ctx))
		return true;
	return IsModal();
}

IUIItem* IUIView::FindFocusUp(IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference, IUIItem* pCurrent) {
	return FindFocus(FOCUS_UP, pContainer, point, bClimb, reference, pCurrent);
}

IUIItem* IUIView::FindFocusDown(IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference, IUIItem* pCurrent) {
	return FindFocus(FOCUS_DOWN, pContainer, point, bClimb, reference, pCurrent);
}

IUIItem* IUIView::FindFocusLeft(IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference, IUIItem* pCurrent) {
	return FindFocus(FOCUS_LEFT, pContainer, point, bClimb, reference, pCurrent);
}

IUIItem* IUIView::FindFocusRight(IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference, IUIItem* pCurrent) {
	return FindFocus(FOCUS_RIGHT, pContainer, point, bClimb, reference, pCurrent);
}

IUIItem* IUIView::FindFocus(EFocusDirection dir, IUIItem* pContainer, const Vec2f& point, bool bClimb, const Rect& reference,
	IUIItem* pCurrent) {
	if (!pContainer)
		return nullptr;
	const Rect& r = reference;
	auto beyond = [dir, &r](const Rect& s) {
		switch (dir) {
		case FOCUS_UP:
			return s.y + s.h <= r.y;
		case FOCUS_DOWN:
			return s.y >= r.y + r.h;
		case FOCUS_LEFT:
			return s.x + s.w <= r.x;
		case FOCUS_RIGHT:
			return s.x >= r.x + r.w;
		}
		return false;
	};
	// Strictly nearer only: on equal distances the earlier child stays.
	IUIItem* pBest = nullptr;
	float fBest = 0.0f;
	const UI32 count = pContainer->GetChildCount();
	for (UI32 i = 0; i < count; ++i) {
		IUIItem* pChild = pContainer->GetChild(i);
		if (pChild == pCurrent || !pChild->IsEnabled() || !beyond(pChild->LocalToScreen(pChild->GetFrame(), false)))
			continue;
		const float d = Distance(Centre(pChild->GetFrame()), point);
		if (!pBest || d < fBest) {
			pBest = pChild;
			fBest = d;
		}
	}
	if (pBest)
		return pBest;
	const Vec2f screen = pContainer->LocalToScreenPoint(point, true);
	for (UI32 i = 0; i < count; ++i) {
		IUIItem* pChild = pContainer->GetChild(i);
		const Vec2f local = pChild->ScreenToLocalPoint(screen, true);
		IUIItem* pFound = FindFocus(dir, pChild, local, false, reference, pCurrent);
		if (!pFound)
			continue;
		const float d = Distance(Centre(pFound->GetFrame()), local);
		if (!pBest || d < fBest) {
			pBest = pFound;
			fBest = d;
		}
	}
	if (!pBest && bClimb && pContainer != this) {
		if (IUIItem* pUp = pContainer->GetParent())
			return FindFocus(dir, pUp, pUp->ScreenToLocalPoint(screen, true), true, reference, pCurrent);
	}
	return pBest;
}

} // namespace vorn
