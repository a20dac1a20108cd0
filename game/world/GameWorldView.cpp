// CGameWorld: the view focus and the highlighted objects.
#include "game/world/GameWorld.h"

#include <cmath>

namespace vorn {

// Intersects the view ray with the ground plane y = 0, unless m_bFocusCameraPos asks for the point
// half of m_fDistance ahead of the eye. In ground mode a view axis of zero length, or a ray
// leading away from the plane, leaves the focus at the origin.
void CGameWorld::UpdateViewFocus(CSGCamera* pCamera) {
	if (!pCamera) {
		m_vViewFocus = Vec3f(0, 0, 0);
		return;
	}
	const Matrix43 world = pCamera->GetWorldTransform();
	const Vec3f p = world.Row(3);
	Vec3f v = world.Row(2); // the camera looks along its +Z axis
	const Real length = v.Length();
	if (length > 0)
		v = v * (1.0f / length);
	pCamera->ClearViewChanged();
	if (m_bFocusCameraPos) {
		m_vViewFocus = p + v * (0.5f * m_Env.m_fDistance);
		return;
	}
	m_vViewFocus = Vec3f(0, 0, 0);
	if (!(length > 0))
		return;
	const Real s = p.y, t = v.y;
	// Sign bits: an eye at -0 looking down counts as below the ground.
	if (std::signbit(s) == std::signbit(t))
		return;
	// Goes along the ray until y is 0: an eye at y 10 with v.y -0.5 moves 20 units. A nearly level
	// ray would land far away, so the eye itself is used.
	m_vViewFocus = std::fabs(t) > 0.0001f ? p + v * (-s / t) : p;
}

void CGameWorld::AddHighlight(CWorldObject* pObject) {
	for (UI32 i = 0; i < m_aHighlights.GetCount(); ++i)
		if (m_aHighlights[i].Get() == pObject)
			return;
	m_aHighlights.Add(TWeakRef<CWorldObject>(pObject));
}

CWorldObject* CGameWorld::GetHighlightAt(UI32 index) const {
	return index < m_aHighlights.GetCount() ? m_aHighlights[index].Get() : nullptr;
}

bool CGameWorld::IsHighlighted(const CWorldObject* pObject) const {
	if (m_pHighlight.Get() == pObject)
		return true;
	for (UI32 i = 0; i < m_aHighlights.GetCount(); ++i)
		if (m_aHighlights[i].Get() == pObject)
			return true;
	return false;
}

// Climbs from the node through its parent groups, so a part below a highlighted object counts as
// highlighted too.
bool CGameWorld::IsHighlighted(const CSGObject* pNode) const {
	for (const CSGObject* p = pNode; p; p = p->GetParentGroup()) {
		if (m_pHighlight.Get() && static_cast<const CSGObject*>(m_pHighlight.Get()) == p)
			return true;
		for (UI32 i = 0; i < m_aHighlights.GetCount(); ++i)
			if (m_aHighlights[i].Get() && static_cast<const CSGObject*>(m_aHighlights[i].Get()) == p)
				return true;
	}
	return false;
}

} // namespace vorn
