/*
 * Turns the edge bands that items reserve during an update into the safe rectangle, and keeps
 * child views sorted by layer beneath the other items. Update clears the bands, runs the item tree
 * and then recomputes the rectangle, while a resize recomputes it from the bands as they stand.
 */
#include "game/ui/view/UIViewController.h"

#include "engine/draw/DrawBase.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UIView.h"

namespace vorn {

VORN_DEFINE_CLASS(UIViewController, IUIItem);

namespace {

bool IsView(const IUIItem* pItem) { return pItem && IsKindOf(pItem, &IUIView::s_ClassDesc); }

} // namespace

UIViewController::UIViewController() {}

void UIViewController::Update(SUIUpdateContext& ctx) {
	// Bands last for one update, so an item has to reserve again each time to keep its space.
	m_afEdges[0] = m_afEdges[1] = m_afEdges[2] = m_afEdges[3] = 0.0f;
	IUIItem::Update(ctx);
	ComputeSafeRect();
}

void UIViewController::OnResize(const Rect& frame) {
	(void)frame;
	ComputeSafeRect();
}

bool UIViewController::ReserveEdge(I32 edge, float size) {
	I32 index;
	switch (edge) {
	case UI_EDGE_LEFT: index = 0; break;
	case UI_EDGE_RIGHT: index = 1; break;
	case UI_EDGE_TOP: index = 2; break;
	case UI_EDGE_BOTTOM: index = 3; break;
	default: return false;
	}
	if (size > m_afEdges[index])
		m_afEdges[index] = size;
	return true;
}

void UIViewController::ComputeSafeRect() {
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	const Rect screen = pDraw ? pDraw->GetScreenRect() : Rect();
	const float l = m_afEdges[0], r = m_afEdges[1], t = m_afEdges[2], b = m_afEdges[3];
	const Rect inset(screen.x + l, screen.y + t, screen.w - (l + r), screen.h - (t + b));
	m_SafeRect = UIIntersectRects(inset, GetViewportRect());
}

IUIItem* UIViewController::AddChild(IUIItem* pChild, const String& name, const Rect& frame, const String& placement) {
	if (!IUIItem::AddChild(pChild, name, frame, placement))
		return nullptr;
	if (!IsView(pChild))
		return pChild;
	const I32 layer = static_cast<IUIView*>(pChild)->GetLayer();
	// The new view sinks below every item that is no view and every view
	// of a higher layer, and stays above the views of its own layer.
	for (UI32 i = m_aChildren.GetCount() - 1; i-- > 0;) {
		// The walk relies on the base class having appended the child last. With children of layer
		// 0, layer 2 and a label, a new layer 1 view passes the label and layer 2, then stops
		// above layer 0.
		IUIItem* pItem = m_aChildren[i].Get();
		if (IsView(pItem) && static_cast<IUIView*>(pItem)->GetLayer() <= layer)
			break;
		SwapChildren(i, i + 1);
	}
	return pChild;
}

} // namespace vorn
