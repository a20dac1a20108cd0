// The world map's places (points of interest and drop points), the place
// nearest to a map position, the zone and biome of a map position read from
// the world-map world's tile map, and what the squad's line-up and the
// chosen drop point make of the coming expedition (drama, severity).
#include "engine/db/DBLazyRef.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/SimLookup.h"
#include "game/sim/content/SimMapZone.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquad.h"
#include "game/sim/stations/SimStation.h"
#include "game/sim/Simulation.h"
#include "game/world/GameWorldMap.h"

#include <cmath>

namespace vorn {

namespace {

const char* const kTileZonePath = "/game.tile.zone";
// Whatever limit a caller gives, the nearest destination lies within this
// many map units.
constexpr Real32 DESTINATION_RADIUS = 10.0f;

Real32 PlaceDistance(const Vec2f& a, const Vec2f& b) {
	const float dx = a.x - b.x, dy = a.y - b.y;
	return std::sqrt(dx * dx + dy * dy);
}

// The tile under a map position; a position whose world cell cannot be
// named (not finite) reads the default cell, as a missing tile does.
const STileCell& TileAt(CGameWorldMap& map, const Vec2f& location) {
	const Vec3f world = CGameWorldMap::MapToWorld(location, 0.0f);
	UI32 x = 0, z = 0;
	CTileMap& tiles = map.GetTileMap();
	if (!tilemap::CellCoord(world.x, x) || !tilemap::CellCoord(world.z, z))
		return tiles.GetDefaultCell();
	return tiles.FindCell(x | (z << 16));
}

} // namespace

DBConstRef CSimulation::GetPointsOfInterest() { return DBConstRef(m_Campaign.GetOrCreateChild("points_of_interest")); }

DBConstRef CSimulation::GetDropPoints() { return DBConstRef(m_Campaign.GetOrCreateChild("drop_points")); }

CGameWorldMap* CSimulation::GetWorldMap() { return m_WorldMap.Get(); }

// ---- nearest places --------------------------------------------------------------------

// The place of the list nearest to the location within the limit. Not
// greater: the limit counts, and of equal distances the later place wins.
CSimEvent* CSimulation::FindNearestPlace(const char* list, const Vec2f& location, Real32 fMaxDistance) {
	CSimEvent* pBest = nullptr;
	Real32 fBest = fMaxDistance;
	for (UI32 i = 0, count = PlaceCount(list); i < count; ++i) {
		CSimEvent* pPlace = PlaceAt(list, i);
		if (!pPlace)
			continue;
		const Real32 d = PlaceDistance(pPlace->GetLocation(), location);
		if (d <= fBest) {
			pBest = pPlace;
			fBest = d;
		}
	}
	return pBest;
}

CSimEvent* CSimulation::FindNearestPointOfInterest(const Vec2f& location, Real32 fMaxDistance) {
	return FindNearestPlace("points_of_interest", location, fMaxDistance);
}

CSimEvent* CSimulation::FindNearestDropPoint(const Vec2f& location, Real32 fMaxDistance) {
	return FindNearestPlace("drop_points", location, fMaxDistance);
}

CSimEvent* CSimulation::FindNearestDestination(const Vec2f& location, Real32 fMaxDistance) {
	CSimEvent* pResult = nullptr;
	Real32 fLimit = fMaxDistance;
	if (CSimEvent* pPoi = FindNearestPointOfInterest(location, DESTINATION_RADIUS)) {
		const Real32 d = PlaceDistance(pPoi->GetLocation(), location);
		if (d < fLimit) {
			pResult = pPoi;
			fLimit = d;
		}
	}
	// Strictly nearer: at equal distance the point of interest stays.
	if (CSimEvent* pDrop = FindNearestDropPoint(location, DESTINATION_RADIUS)) {
		if (PlaceDistance(pDrop->GetLocation(), location) < fLimit)
			pResult = pDrop;
	}
	return pResult;
}

// ---- the coming expedition ---------------------------------------------------------------

I32 CSimulation::GetSquadDrama(CSimStation* pStation) {
	if (!pStation)
		return 0;
	String tags;
	const ISimStation& station = *pStation;
	for (UI32 i = 0, count = station.GetSlotCount(); i < count; ++i) {
		if (CSimOperative* pOperative = station.GetOperative(i))
			pOperative->AddSquadTags(tags);
	}
	return CSimSquad::DramaLevel(tags);
}

UI32 CSimulation::GetDeploySeverity() {
	const String none;
	const String name = m_Campaign.GetString("deploy_dp", none);
	CSimEvent* pDropPoint = name.IsEmpty() ? nullptr : FindDropPoint(name.GetText());
	if (!pDropPoint)
		return 1;
	const CSimMapZone* pZone = GetZoneAt(pDropPoint->GetLocation());
	return pZone ? pZone->GetSeverity() : 1;
}

String CSimulation::FindZoneId(const Vec2f& location) {
	CGameWorldMap* pMap = GetWorldMap();
	if (!pMap) {
		ReportError("FindZoneId: WorldMap not registered!");
		return String();
	}
	const UI32 zone = TileAt(*pMap, location).GetZone();
	CDatabase* pDatabase = GetDefinitionDatabase();
	if (!pDatabase)
		return String();
	if (!m_pTileZones)
		m_pTileZones = RegisterDefinitionRef(String(kTileZonePath));
	if (m_pTileZones->GetCachedDatabase() && m_pTileZones->GetCachedDatabase() != pDatabase)
		m_pTileZones->Set(String(kTileZonePath), pDatabase);
	const DBRef entry = m_pTileZones->Get(pDatabase).GetChild(I32(zone));
	return entry.IsValid() ? entry.GetName() : String();
}

CSimMapZone* CSimulation::FindZone(const char* name) { return FindSimChild<CSimMapZone>(GetZoneDefs(), name); }

CSimMapZone* CSimulation::GetZoneForTileZone(UI32 tileZone) {
	CDatabase* pDatabase = GetDefinitionDatabase();
	if (!pDatabase || tileZone > 0x7FFFFFFFu)
		return nullptr;
	if (!m_pTileZones)
		m_pTileZones = RegisterDefinitionRef(String(kTileZonePath));
	const DBRef entry = m_pTileZones->Get(pDatabase).GetChild(I32(tileZone));
	return entry.IsValid() ? FindZone(entry.GetName().GetText()) : nullptr;
}

CSimMapZone* CSimulation::GetZoneAt(const Vec2f& location) { return FindZone(FindZoneId(location).GetText()); }

const char* CSimulation::GetBiomeName(UI32 biomeId) {
	switch (biomeId) {
	case 20:
		return "jungle";
	case 30:
		return "mountain";
	case 40:
		return "swamp";
	case 50:
		return "corrupted";
	default:
		return "inaccessible";
	}
}

UI32 CSimulation::GetBiomeIdAt(const Vec2f& location) {
	CGameWorldMap* pMap = GetWorldMap();
	if (!pMap)
		return BIOME_ID_INACCESSIBLE;
	const Vec3f world = CGameWorldMap::MapToWorld(location, 0.0f);
	UI32 x = 0, z = 0;
	if (tilemap::CellCoord(world.x, x) && tilemap::CellCoord(world.z, z))
		return pMap->GetBiomeId(x | (z << 16));
	const UI32 id = pMap->GetTileMap().GetDefaultCell().m_uiFloorSurface;
	return id >= BIOME_ID_FIRST && id <= BIOME_ID_LAST ? id : BIOME_ID_INACCESSIBLE;
}

String CSimulation::GetBiomeNameAt(const Vec2f& location) { return String(GetBiomeName(GetBiomeIdAt(location))); }

CSimMapBiome* CSimulation::FindBiome(const char* name) { return FindSimChild<CSimMapBiome>(GetBiomeDefs(), name); }

CSimMapBiome* CSimulation::GetBiome(UI32 biomeId) { return FindBiome(GetBiomeName(biomeId)); }

CSimMapBiome* CSimulation::GetBiomeAt(const Vec2f& location) { return GetBiome(GetBiomeIdAt(location)); }

} // namespace vorn
