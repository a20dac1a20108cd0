#include "game/world/objects/GameEffects.h"

#include "engine/db/Database.h"

namespace vorn {

UI32 CGameEffects::PlayFX(const DBRef& definition, const Vec3f& position, const Vec3f& direction, CRefObject* pOwner,
	const Color4* pTint, CSGObject* pFollow, I32 flags, Real scale) {
	(void)flags;
	(void)scale;
	SPlacedEffect effect;
	effect.m_uiId = m_uiNextId++;
	effect.m_Definition = definition;
	effect.m_vPosition = position;
	effect.m_vDirection = direction;
	effect.m_Node = pFollow;
	effect.m_Owner = pOwner;
	if (pTint) {
		effect.m_Tint = *pTint;
		effect.m_bTinted = true;
	}
	m_aEffects.Add(effect);
	return effect.m_uiId;
}

void CGameEffects::Update(Real dt) {
	m_fTime += dt;
	for (UI32 i = m_aInstances.GetCount(); i-- > 0;) {
		CDBGameFX* pInstance = m_aInstances[i];
		if (pInstance->IsAutoRelease() || pInstance->GetRefCount() <= 1)
			m_aInstances.RemoveAt(i);
	}
}

TSmartPtr<CDBGameFX> CGameEffects::CreateFX(const DBRef& definition) {
	if (!definition.IsValid())
		return TSmartPtr<CDBGameFX>();
	TSmartPtr<CDBGameFX> spInstance(new CDBGameFX(definition));
	m_aInstances.Add(spInstance);
	return spInstance;
}

UI32 CGameEffects::PlayFXOnNode(const DBRef& definition, CSGObject* pNode) {
	SPlacedEffect effect;
	effect.m_uiId = m_uiNextId++;
	effect.m_Definition = definition;
	effect.m_Node = pNode;
	effect.m_bOnNode = true;
	m_aEffects.Add(effect);
	return effect.m_uiId;
}

UI32 CGameEffects::FindOnNode(const DBRef& definition, CSGObject* pNode) const {
	for (UI32 i = 0; i < m_aEffects.GetCount(); ++i)
		if (m_aEffects[i].m_bOnNode && m_aEffects[i].m_Definition == definition && m_aEffects[i].m_Node.Get() == pNode)
			return m_aEffects[i].m_uiId;
	return 0;
}

UI32 CGameEffects::FindNearest(const DBRef& definition, const Vec3f& position, Real radius) const {
	UI32 best = 0;
	Real bestDistance = radius * radius;
	for (UI32 i = 0; i < m_aEffects.GetCount(); ++i) {
		const SPlacedEffect& effect = m_aEffects[i];
		if (effect.m_bOnNode || !(effect.m_Definition == definition))
			continue;
		const Vec3f d = effect.m_vPosition - position;
		const Real distance = d.x * d.x + d.y * d.y + d.z * d.z;
		if (distance <= bestDistance) {
			best = effect.m_uiId;
			bestDistance = distance;
		}
	}
	return best;
}

void CGameEffects::RemoveFX(UI32 id) {
	for (UI32 i = 0; i < m_aEffects.GetCount(); ++i)
		if (m_aEffects[i].m_uiId == id) {
			m_aEffects.RemoveAt(i);
			return;
		}
}

} // namespace vorn
