#include "game/world/GameWorld.h"

#include "engine/platform/EngineGameApp.h"

#include <cmath>
#include <cstdio>

namespace vorn {

namespace {

void CollectAnimations(CSGObject* pNode, TArray<CSGAnimation*>& out) {
	if (!pNode)
		return;
	if (IsKindOf(pNode, &CSGAnimation::s_ClassDesc))
		out.Add(static_cast<CSGAnimation*>(pNode));
	if (IsKindOf(pNode, &CSGGroup::s_ClassDesc)) {
		const CSGGroup* pGroup = static_cast<const CSGGroup*>(pNode);
		for (UI32 i = 0; i < pGroup->GetChildCount(); ++i)
			CollectAnimations(pGroup->GetChild(i), out);
	}
}

} // namespace

void CGameWorld::InitLevelObjects() {
	m_spLocators->SetItemsNode(m_Level.FindChild("locators"));
	m_spPaths->SetItemsNode(m_Level.FindChild("paths"));
	m_spLights->SetLightsNode(m_Level.FindChild("lights"));
	m_aAnimations.RemoveAll();
	CollectAnimations(m_spSceneRoot, m_aAnimations);
	m_spFlow->Setup(m_Level, m_Level.FindChild("flow"), this);
}

void CGameWorld::SpawnLocator(db::CDBGameLocator* pLocator, bool bSkipNoAuto) {
	if (!pLocator || pLocator->IsSpawned() || (bSkipNoAuto && pLocator->IsNoAuto()))
		return;
	const Matrix43& frame = pLocator->ConstMatrix();
	for (int i = 9; i < 12; ++i)
		if (!std::isfinite(frame.m_aValue[i]))
			return;
	CWorldLocator place;
	place.m_strName = pLocator->GetName();
	place.m_transform = frame;
	for (int i = 0; i < 9; ++i)
		if (!std::isfinite(frame.m_aValue[i])) {
			place.m_transform = Matrix43::Identity();
			place.m_transform.SetRow(3, frame.Row(3));
			break;
		}
	pLocator->SetWorldObject(CreateObject(pLocator->GetDef(), &place, LOCAL_ID));
}

void CGameWorld::DespawnLocator(db::CDBGameLocator* pLocator) {
	if (!pLocator)
		return;
	if (CWorldObject* pObject = pLocator->GetWorldObject())
		RemoveObjectById(pObject->GetId());
	pLocator->SetWorldObject(nullptr);
}

void CGameWorld::SetSignal(I32 channel, I32 value) {
	if (channel < 0 || channel > 255)
		return;
	const I32 previous = m_aiSignals[channel];
	m_aiSignals[channel] = value;
	char block[32];
	if (previous <= 0 && value > 0)
		std::snprintf(block, sizeof(block), "OnSignal_%03d_On", int(channel));
	else if (previous > 0 && value <= 0)
		std::snprintf(block, sizeof(block), "OnSignal_%03d_Off", int(channel));
	else
		return;
	m_spFlow->Trigger(String(block));
}

I32 CGameWorld::GetSignal(I32 channel) const { return channel >= 0 && channel <= 255 ? m_aiSignals[channel] : 0; }

} // namespace vorn

namespace vorn {

I32 ParseWorldFaction(const String& name) {
	if (name == String("Player"))
		return 0;
	if (name == String("Mutant"))
		return 1;
	return 10;
}

void CGameWorld::SetFactionRelation(I32 source, I32 target, I32 value) {
	if (source >= 0 && source <= 10 && target >= 0 && target <= 10)
		m_aiFactions[source][target] = value;
}

I32 CGameWorld::GetFactionRelation(I32 source, I32 target) const {
	return source >= 0 && source <= 10 && target >= 0 && target <= 10 ? m_aiFactions[source][target] : 0;
}

DBRef CGameWorld::GetPlaylist() const {
	if (!m_strPlaylist.IsEmpty())
		return CEngineGameApp::GetDBRef(m_strPlaylist.GetText());
	return m_Level.FindChild("environment").FollowLink("playlist", DBRef());
}

} // namespace vorn
