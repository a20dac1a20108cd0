#include "game/world/render/SwingTrails.h"

#include "engine/scene/objects/SGObject.h"

namespace vorn {

I32 CSwingTrailManager::CreateTrail(const String& effect, CSGObject* pModel) {
	if (effect.IsEmpty() || m_aTrails.GetCount() >= m_uiCapacity)
		return -1;
	SSwingTrail trail;
	trail.iId = m_iNextId++;
	trail.strEffect = effect;
	trail.pModel = pModel;
	trail.bActive = true;
	m_aTrails.Add(trail);
	return trail.iId;
}

void CSwingTrailManager::SetTrailActive(I32 id, bool bActive) {
	for (UI32 i = 0; i < m_aTrails.GetCount(); ++i)
		if (m_aTrails[i].iId == id)
			m_aTrails[i].bActive = bActive;
}

void CSwingTrailManager::RemoveTrail(I32 id) {
	for (UI32 i = 0; i < m_aTrails.GetCount(); ++i)
		if (m_aTrails[i].iId == id) {
			m_aTrails.RemoveAt(i, 1);
			return;
		}
}

const SSwingTrail* CSwingTrailManager::FindTrail(I32 id) const {
	for (UI32 i = 0; i < m_aTrails.GetCount(); ++i)
		if (m_aTrails[i].iId == id)
			return &m_aTrails[i];
	return nullptr;
}

} // namespace vorn
