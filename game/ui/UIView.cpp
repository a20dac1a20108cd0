/*
 * Runs a view's opening and closing on one progress value from 0 to 1, which Update raises while
 * the view is shown and lowers afterwards; alpha follows it through a curve. When a fade-out ends,
 * the hidden hook, the pending command and the close listener are served in that order, and a
 * closing view then leaves its parent. Touches go to the child items before the view itself.
 */
#include "game/ui/UIView.h"

#include "engine/platform/input/GameTouch.h"
#include "game/ui/UICurves.h"

namespace vorn {

VORN_DEFINE_CLASS(IUIView, IUIItem);

IUIView::IUIView(const DBRef& style, IUIViewCloseListener* pListener) : m_pCloseListener(pListener) {
	m_Style = style;
	m_fAlpha = 0.0f;
}

IUIView::~IUIView() {}

void IUIView::Update(SUIUpdateContext& ctx) {
	if (m_bShown) {
		// A view opened again in the middle of its fade-out is still above 0, so OnShow is not
		// called a second time.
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
		// OnTap hears of taps outside the frame too; the flag is true when the finger both went
		// down and came up inside.
		if (OnTap(ctx, inside(pTouch->m_Current) && inside(pTouch->m_Start)))
			return true;
	}
	// A modal view takes every touch that gets this far, so nothing behind it reacts.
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
	// Opening again withdraws the command of a close that has not finished.
	m_PendingCommand = EmptyString();
}

void IUIView::BeginClose(bool bSilent) {
	// Repeated calls during one close reach OnClose once.
	if (!m_bClosing)
		OnClose(bSilent);
	m_bShown = false;
	m_bClosing = true;
}

void IUIView::CloseWithCommand(const String& line, bool bSilent) {
	BeginClose(bSilent);
	m_PendingCommand = line;
}

} // namespace vorn
