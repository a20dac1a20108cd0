// World-map markers: the squad's base marker with one figure per member,
// the markers of drop points and points of interest, and the simulation's
// respawn of them all. The markers are world objects of the world-map world
// held only through weak links: the world may drop them at any time.
#include "engine/core/math/Math.h"
#include "engine/db/Database.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/Simulation.h"
#include "game/world/objects/GameObject.h"
#include "game/world/GameWorldMap.h"

#include <cmath>

namespace vorn {

namespace {

const char kBaseMarker[] = "/game.object.map_marker.map_squad_base";

// The simulation the squad's members are looked up through, when it holds
// a campaign.
CSimulation* MarkerSimulation() {
	ISimStationHost* pHost = GetSimStationHost();
	CSimulation* pSim = pHost ? pHost->GetSimulation() : nullptr;
	return pSim && pSim->HasCampaign() ? pSim : nullptr;
}

CGameWorldMap* WorldMap(CSimulation* pSim) { return pSim ? pSim->GetWorldMap() : nullptr; }

// The object definition at an absolute path of the simulation's database.
DBRef ResolveDefinition(CSimulation* pSim, const String& path) {
	CDatabase* pDatabase = pSim ? pSim->GetDefinitionDatabase() : nullptr;
	return pDatabase ? pDatabase->GetRoot().ResolvePath(path.GetText()) : DBRef();
}

CWorldLocator MakeLocator(const char* name, const Vec2f& location) {
	CWorldLocator locator;
	locator.m_strName = String(name);
	locator.m_uiValue |= 1;
	locator.m_transform.SetRow(3, CGameWorldMap::MapToWorld(location, 0.0f));
	return locator;
}

CGameObject* AsGameObject(CWorldObject* pObject) {
	return pObject && IsKindOf(pObject, &CGameObject::s_ClassDesc) ? static_cast<CGameObject*>(pObject) : nullptr;
}

Vec3f Normalized(const Vec3f& v) {
	const float length = v.Length();
	return length > 0.0f ? v * (1.0f / length) : v;
}

// Rows X, Y, Z of a right-handed rotation whose Z is the forward axis and
// whose Y is as near the vertical as the forward axis allows; identity for
// a forward axis along the vertical.
Matrix33 FacingRotation(const Vec3f& forward) {
	const Vec3f up(0.0f, 1.0f, 0.0f);
	const Vec3f z = Normalized(forward);
	const Vec3f x = up.Cross(z);
	if (x.LengthSq() < 1e-12f)
		return Matrix33::Identity();
	Matrix33 rotation;
	rotation.SetRow(0, Normalized(x));
	rotation.SetRow(1, z.Cross(rotation.Row(0)));
	rotation.SetRow(2, z);
	return rotation;
}

} // namespace

// ---- the squad's markers ---------------------------------------------------------------

CWorldObject* CSimSquad::GetBaseMarker() const { return m_BaseMarker.Get(); }

CWorldObject* CSimSquad::GetMemberMarker(UI32 index) const {
	return index < m_aMemberMarkers.GetCount() ? m_aMemberMarkers[index].Get() : nullptr;
}

String CSimSquad::GetMarkerDefinition(UI32 index) const {
	static const char* const s_aRoles[][2] = {
		{"marine", "/game.object.map_marker.map_squad_soldier"},
		{"ranger", "/game.object.map_marker.map_squad_scout"},
		{"scientist", "/game.object.map_marker.map_squad_scientist"},
		{"tourist", "/game.object.map_marker.map_squad_tourist"},
	};
	const CSimOperative* pMember = GetOperative(index);
	if (!pMember || pMember->GetStatus() == OPSTATUS_MIA)
		return String();
	const String& role = pMember->GetRole();
	for (const auto& entry : s_aRoles)
		if (strcmp(role.GetText(), entry[0]) == 0)
			return String(entry[1]);
	if (CSimulation* pSim = MarkerSimulation())
		pSim->ReportError("Invalid operative: %s has role: %s", pMember->GetId().GetText(), role.GetText());
	return String();
}

void CSimSquad::RemoveMapMarkers() {
	if (CGameWorldMap* pMap = WorldMap(MarkerSimulation())) {
		if (CWorldObject* pBase = m_BaseMarker.Get())
			pMap->RemoveObjectById(pBase->GetId());
		for (UI32 i = 0; i < m_aMemberMarkers.GetCount(); ++i)
			if (CWorldObject* pMember = m_aMemberMarkers[i].Get())
				pMap->RemoveObjectById(pMember->GetId());
	}
	m_BaseMarker.Reset();
	m_aMemberMarkers.RemoveAll();
}

void CSimSquad::SpawnMapMarkers() {
	RemoveMapMarkers();
	CSimulation* pSim = MarkerSimulation();
	CGameWorldMap* pMap = WorldMap(pSim);
	if (!pMap)
		return;
	const CWorldLocator locator = MakeLocator("squad_marker", m_vLocation);
	// Made hidden: the first travel frame shows them in place.
	CWorldObject* pBase = pMap->CreateObject(ResolveDefinition(pSim, String(kBaseMarker)), &locator, CWorld::LOCAL_ID);
	m_BaseMarker = pBase;
	if (pBase)
		pBase->SetHidden(true);
	const UI32 slots = GetSlotCount();
	for (UI32 i = 0; i < slots; ++i) {
		const String path = GetMarkerDefinition(i);
		if (path.IsEmpty())
			continue;
		CWorldObject* pMember = pMap->CreateObject(ResolveDefinition(pSim, path), &locator, CWorld::LOCAL_ID);
		if (!pMember)
			continue;
		pMember->SetHidden(true);
		m_aMemberMarkers.Add(TWeakRef<CWorldObject>(pMember));
	}
}

void CSimSquad::UpdateMapMarkers(Real32 fDt) {
	CGameObject* pBase = AsGameObject(m_BaseMarker.Get());
	if (!pBase || !WorldMap(MarkerSimulation()))
		return;
	pBase->SetHidden(false);
	for (UI32 i = 0; i < m_aMemberMarkers.GetCount(); ++i)
		if (CWorldObject* pMember = m_aMemberMarkers[i].Get())
			pMember->SetHidden(false);

	// The direction of travel: along the route around the squad's place on it.
	if (const ISimSquadPath* pPath = GetPath()) {
		const Real32 t = Real32(GetSegmentT());
		const Vec3f ahead = CGameWorldMap::MapToWorld(pPath->PositionAt(t + 0.1f), 0.0f);
		const Vec3f behind = CGameWorldMap::MapToWorld(pPath->PositionAt(t - 0.1f), 0.0f);
		const Vec3f d = ahead - behind;
		if (d.LengthSq() > 0.0001f)
			m_vFacing = Vec3f(d.x, 0.0f, d.z) * (1.0f / d.Length());
	}

	// Turn toward the facing at a rate proportional to the angle left.
	const Vec3f forward = pBase->GetRotation().Row(2);
	float c = forward.Dot(m_vFacing);
	c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
	const float side = forward.z * m_vFacing.x - forward.x * m_vFacing.z < 0.0f ? -1.0f : 1.0f;
	const float angle = std::acos(c) * side * fDt * -10.0f;
	const float cosA = std::cos(angle);
	const float sinA = std::sin(angle);
	const Vec3f turned(forward.x * cosA - forward.z * sinA, forward.y, forward.x * sinA + forward.z * cosA);
	pBase->SetTransform(FacingRotation(turned), CGameWorldMap::MapToWorld(m_vLocation, 0.0f));

	// Each figure on the base marker's attachment point for the figure count.
	const UI32 count = m_aMemberMarkers.GetCount();
	for (UI32 i = 0; i < count; ++i) {
		CGameObject* pMember = AsGameObject(m_aMemberMarkers[i].Get());
		if (!pMember)
			continue;
		char aName[32];
		snprintf(aName, sizeof(aName), "pos_%u%u", count, i + 1);
		CSGNode* pModel = pBase->GetNode();
		if (!pModel)
			continue;
		pModel->UpdateDirtyTransforms();
		Matrix43 point;
		if (SG::GetWorldTransform(pModel, aName, point))
			pMember->SetTransform(point);
	}
}

// ---- an event's marker --------------------------------------------------------------------

CWorldObject* CSimEvent::GetMapMarker() const { return m_MapMarker.Get(); }

void CSimEvent::SpawnMapMarker() {
	CSimulation* pSim = GetOperativeSimulation();
	CGameWorldMap* pMap = pSim && pSim->HasCampaign() ? pSim->GetWorldMap() : nullptr;
	if (CWorldObject* pOld = m_MapMarker.Get()) {
		if (pMap)
			pMap->RemoveObjectById(pOld->GetId());
	}
	m_MapMarker.Reset();
	if (!pMap)
		return;
	const CWorldLocator locator = MakeLocator(GetId().GetText(), GetLocation());
	// The marker name comes from data: one that is no plain child name must
	// not reach the folder itself or another path.
	const DBRef definition = IsValidSimId(GetMarker())
								 ? ResolveDefinition(pSim, String("/game.object.map_marker.") + GetMarker())
								 : DBRef();
	m_MapMarker = pMap->CreateObject(definition, &locator, CWorld::LOCAL_ID);
}

// ---- the simulation's respawn ------------------------------------------------------------------

void CSimulation::SpawnMapMarkers() {
	// Counts are read again after every marker: nothing here should change
	// them, but a list that shrinks must not be read past its end.
	for (UI32 i = 0; i < GetDropPointCount(); ++i)
		if (CSimEvent* pPlace = GetDropPoint(i))
			pPlace->SpawnMapMarker();
	for (UI32 i = 0; i < GetPointOfInterestCount(); ++i)
		if (CSimEvent* pPlace = GetPointOfInterest(i))
			pPlace->SpawnMapMarker();
	if (CSimSquad* pSquad = GetSquad())
		pSquad->SpawnMapMarkers();
}

} // namespace vorn
