// A new mission laid out from the campaign's hand-over (objectives from the
// tags, the squad on the start point, the camera, the palette's enemies on
// spawn points and round hotspots), and the set-up a generated and a
// restored mission share.
#include "engine/core/math/FastMath.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/PathFinderFlood.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/scenario/TagList.h"
#include "game/world/level/GameLocator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorn {

namespace {

// Two exit locators this close (squared) count as one.
constexpr Real kLayoutExitMerge2 = 25.0f;
// Copies one palette entry may add.
constexpr UI32 kMaxPaletteCopies = 20;
// Operative levels above this are no level a definition is written for; a
// broken save's four billion stops here.
constexpr UI32 kMaxOperativeLevel = 99;
// Preparation rounds: follow-ups naming each other in a ring end here.
constexpr I32 kMaxPreparePasses = 50;

// Null for an empty node or one of another kind, so callers can walk mixed children and test the
// result.
CScenarioEntity* AsLayoutRecord(const DBRef& node) {
	return IsKindOf(node.Get(), &CScenarioEntity::s_ClassDesc) ? static_cast<CScenarioEntity*>(node.Get()) : nullptr;
}

const CScenarioUnitDef* AsUnitDef(const DBRef& node) {
	return IsKindOf(node.Get(), &CScenarioUnitDef::s_ClassDesc) ? static_cast<const CScenarioUnitDef*>(node.Get())
																 : nullptr;
}

Matrix43 PlacedAt(const Vec3f& position) {
	Matrix43 m = Matrix43::Identity();
	m.SetRow(3, position);
	return m;
}

// Vectors shorter than 0.01 come back as zero, which keeps the inverse square root away from a
// zero length.
Vec3f LayoutNormalised(const Vec3f& v) {
	const Real len2 = v.x * v.x + v.y * v.y + v.z * v.z;
	return len2 <= 0.0001f ? Vec3f(0, 0, 0) : v * FastInvSqrt(len2);
}

Vec3f LayoutCross(const Vec3f& a, const Vec3f& b) {
	return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Standing at the position, looking at the hotspot.
Matrix43 FacingHotspot(const Vec3f& position, const Vec3f& hotspot) {
	// The rows are right, up, forward and position. A hotspot within 0.01 of the position gives no
	// direction, so forward falls back to +X. With that forward, right comes out as (0, 0, -1) and
	// up as (0, 1, 0).
	Vec3f forward = hotspot - position;
	const Real len2 = forward.x * forward.x + forward.y * forward.y + forward.z * forward.z;
	forward = len2 < 0.01f * 0.01f ? Vec3f(1, 0, 0) : forward * (1.0f / std::sqrt(len2));
	const Vec3f right = LayoutNormalised(LayoutCross(Vec3f(0, 1, 0), forward));
	const Vec3f up = LayoutNormalised(LayoutCross(forward, right));
	Matrix43 m = Matrix43::Identity();
	m.SetRow(0, right);
	m.SetRow(1, up);
	m.SetRow(2, forward);
	m.SetRow(3, position);
	return m;
}

} // namespace

DBRef FindOperativeDefinition(const DBRef& actors, const String& def, UI32 level) {
	char name[160];
	// Counts down so that the highest written level not above the operative's own wins. Level 3
	// tries _LVL3, _LVL2 and _LVL1, then the bare name at zero; level 250 starts at _LVL99.
	for (UI32 l = std::min(level, kMaxOperativeLevel) + 1; l-- > 0;) {
		if (l == 0)
			std::snprintf(name, sizeof(name), "%s", def.GetText());
		else
			std::snprintf(name, sizeof(name), "%s_LVL%u", def.GetText(), unsigned(l));
		const DBRef found = actors.ResolvePath(name);
		if (found.IsValid())
			return found;
	}
	return DBRef();
}

// Builds the mission in a fixed order: tags choose objectives and start mode, the squad and camera
// go to the start point, and the palette fills a spawn list. Objectives add to that list before
// anything is placed. Its entries then go to matching spawn points, to immobile points, and last
// round hotspots. Returns false without a world, a database or a camera; by the camera check the
// squad already exists.
bool CScenarioRunState::Generate() {
	// A new run state waits paused until its layout stands.
	m_uiPause = 0;
	m_uiPositionTests = 0;
	m_uiFloods = 0;
	m_uiFloodSteps = 0;
	CDatabase* pDatabase = GetDatabase();
	if (!m_pWorld || !pDatabase)
		return false;
	const DBRef game = pDatabase->GetRoot().FindChild("game");
	const DBRef actors = game.FindChild("actor");
	const char* pszStartMode = "start_edge";

	// ---- the hand-over: objectives, enhancements, start mode ----
	CScenarioIOState* pIn = m_pWorld->GetInState();
	const DBRef in(pIn);
	static const String s_strJungle("jungle");
	const TArray<String> tags = SplitCommaList(pIn ? pIn->GetTags() : String());
	UI32 severity = in.GetUI32("severity", 1);
	// Clamps to 1 through 5, the range the palette lookup below counts down from: 0 becomes 1 and
	// 7 becomes 5.
	severity = severity < 2 ? 1 : severity > 4 ? 5 : severity;
	const String setting = in.GetString("setting", s_strJungle);
	for (UI32 i = 0; i < tags.GetCount(); ++i) {
		const String& tag = tags[i];
		const char* t = tag.GetText();
		// Tags that already carry the o_ or e_ prefix are list entries as they stand; the plain
		// words further down are translated into objectives.
		if (tag.GetLength() >= 2 && t[0] == 'o' && t[1] == '_')
			MergeCommaList(m_strObjectives, tag);
		else if (tag.GetLength() >= 2 && t[0] == 'e' && t[1] == '_')
			MergeCommaList(m_strEnemyEnhancements, tag);
		else if (tag == "ambush" || tag == "camp_ambush") {
			// An ambush also moves the squad's start from the map edge to a centre locator.
			MergeCommaList(m_strObjectives, String("o_survive_ambush"));
			pszStartMode = "start_center";
		} else if (tag == "kill_all")
			MergeCommaList(m_strObjectives, String("o_kill_all"));
		else if (tag == "computer")
			MergeCommaList(m_strObjectives, String("o_hack_computers"));
		else if (tag == "loot_box")
			MergeCommaList(m_strObjectives, String("o_loot_box"));
	}

	// ---- start point ----
	Vec3f start(0, 0, 0);
	const DBRef locators = m_pWorld->GetLocators().GetItemsNode();
	TArray<DBRef> starts;
	locators.CollectByString("nulltype", pszStartMode, starts);
	// When the wanted start mode has no locator, both kinds are gathered and either will do. If
	// the level has neither, the start stays at the origin.
	if (starts.GetCount() == 0) {
		locators.CollectByString("nulltype", "start_edge", starts);
		locators.CollectByString("nulltype", "start_center", starts);
	}
	if (starts.GetCount() > 0) {
		const DBRef picked = starts[RandInt(starts.GetCount())];
		if (IsKindOf(picked.Get(), &IDBGameLocator::s_ClassDesc))
			start = static_cast<const IDBGameLocator*>(picked.Get())->GetPosition();
	}

	// ---- squad ----
	const DBRef squad = pIn ? pIn->GetSquadNode() : DBRef();
	for (I32 i = 0; i < squad.GetChildCount(); ++i) {
		const DBRef descNode = squad.GetChild(i);
		if (!IsKindOf(descNode.Get(), &CScenarioOperativeDesc::s_ClassDesc))
			continue;
		const CScenarioOperativeDesc* pDesc = static_cast<const CScenarioOperativeDesc*>(descNode.Get());
		const DBRef def = FindOperativeDefinition(actors, pDesc->GetDef(), pDesc->GetStats().level);
		if (def.IsNull())
			continue;
		// Lines the squad up in pairs, two units apart: children 0 to 4 stand at x,z offsets
		// (-1,-1), (-1,1), (1,-1), (1,1) and (3,-1). The index counts skipped children too, so a
		// missing operative leaves a gap.
		const Vec3f at = start + Vec3f(Real(2 * (i / 2) - 1), 0.0f, Real(2 * (i % 2) - 1));
		CScenarioEntity* pEntity = CreateEntity(def, PlacedAt(at), false);
		if (!pEntity || !IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc))
			continue;
		CScenarioOperative* pOperative = static_cast<CScenarioOperative*>(pEntity);
		// Holds a reference across the spawn and set-up, so the pointer stays valid in this pass
		// even if the spawn fails and other references go.
		TSmartPtr<CScenarioOperative> spKeep(pOperative);
		// Flag 8 has to be set before SpawnEntity runs and is cleared only once the description is
		// applied and the world object made. The entity was created with false above so that the
		// spawn could wait for this.
		pOperative->SetFlags(pOperative->GetFlags() | 8);
		if (!SpawnEntity(pOperative))
			continue;
		pOperative->SetupFromDesc(*pDesc);
		pOperative->CreateWorldObject(false);
		pOperative->SetFlags(pOperative->GetFlags() & ~8u);
	}

	// ---- camera ----
	if (!MakeCamera())
		return false;
	CScenarioCamera* pCamera = m_Camera.Get();
	pCamera->SetPan(start);
	const I32 quarter = RandIntBetween(0, 3);
	// Radians: the camera starts on one of the four diagonals. Quarter 0 gives 0.785 (45 degrees)
	// and quarter 3 gives 5.498 (315 degrees).
	pCamera->SetAngle(Real(quarter) * 1.57075f + 0.785375f);

	// ---- palette ----
	const DBRef palettes = pDatabase->GetRoot().ResolvePath("/game.scenario_palette");
	DBRef palette = palettes.FindChild(setting);
	if (palette.IsNull())
		palette = palettes.FindChild("jungle");
	DBRef sev;
	// Falls back to lower severities when the palette has no entry for this one: 4 tries sev_4,
	// sev_3, sev_2, then sev_1.
	for (UI32 n = severity; n >= 1 && sev.IsNull(); --n) {
		char name[16];
		std::snprintf(name, sizeof(name), "sev_%u", unsigned(n));
		sev = palette.FindChild(name);
	}
	if (sev.IsValid()) {
		DBUrl url;
		// The address is kept as text beside the live node reference.
		if (sev.GetUrl(url))
			m_strPalette = url.ToString();
		m_Palette = sev;
	}
	// Must come before the flood, which starts at m_vStart and reaches as far as
	// m_fStartSafeRadius.
	SetStartArea(start, sev.GetReal("start_safe_radius", 10.0f), sev.GetReal("hot_spot_scatter_distance", 10.0f));

	FloodStartArea();

	// ---- spawn list ----
	static const String s_strNone;
	TArray<String> spawnList;
	for (I32 c = 0; c < sev.GetChildCount(); ++c) {
		const DBRef entry = sev.GetChild(c);
		const String& type = entry.GetString("type", s_strNone);
		if (type.IsEmpty())
			continue;
		const UI32 low = entry.GetUI32("min", 0);
		// Both ends are included: min 2 and max 4 give a span of 3, a draw of 0 to 2 and so 2 to 4
		// copies. An entry with neither value adds nothing.
		const UI32 span = entry.GetUI32("max", 0) - low + 1;
		const UI32 count = std::min(low + (span < 2 ? 0u : RandInt(span)), kMaxPaletteCopies);
		for (UI32 k = 0; k < count; ++k)
			spawnList.Add(type);
	}

	// The objective and enhancement lists now hold all the tags' entries, and the steps below walk
	// m_aEntityLinks, so the links have to be built here.
	RebuildEnemyEnhancements();
	RebuildEntityLinks();

	// ---- objectives: preparation may add follow-ups, prepared in turn ----
	TArray<SEntityLink> pendingLinks = m_aEntityLinks;
	TArray<SEntityLink> prepared;
	// Works on copies, because preparing a link may change m_aEntityLinks. If A adds B, the first
	// pass prepares A, the second B, and the loop ends when no new link turns up.
	for (I32 pass = 0; pass < kMaxPreparePasses && pendingLinks.GetCount() > 0; ++pass) {
		for (UI32 i = 0; i < pendingLinks.GetCount(); ++i) {
			pendingLinks[i].Prepare();
			prepared.Add(pendingLinks[i]);
		}
		pendingLinks.RemoveAll();
		for (UI32 i = 0; i < m_aEntityLinks.GetCount(); ++i) {
			bool bDone = false;
			// A link is known by its pair of data and objective nodes, not by its index, since the
			// array may have been rebuilt in the meantime.
			for (UI32 d = 0; d < prepared.GetCount() && !bDone; ++d)
				bDone = prepared[d].m_Data.Get() == m_aEntityLinks[i].m_Data.Get() &&
						prepared[d].m_Objective.Get() == m_aEntityLinks[i].m_Objective.Get();
			if (!bDone)
				pendingLinks.Add(m_aEntityLinks[i]);
		}
	}
	// Runs after all preparation so that follow-up objectives can ask for their spawns too, and
	// before placement so that those spawns are placed with the palette's.
	for (UI32 i = 0; i < m_aEntityLinks.GetCount(); ++i)
		m_aEntityLinks[i].AddRequiredSpawns(spawnList);

	// ---- hand-placed spawn points ----
	for (UI32 j = 0; j < spawnList.GetCount();) {
		const DBRef def = actors.FindChild(spawnList[j]);
		// Names without an actor definition stay in the list; the later passes skip them as well.
		if (def.IsNull()) {
			++j;
			continue;
		}
		// IsPositionFree takes only a position, so the radius of the body to be placed is set here
		// first.
		m_fClearanceRadius = def.GetReal("collision_radius", 1.0f);
		TArray<CScenarioEntity*> candidates;
		for (UI32 s = 0; s < m_aSpawnPoints.GetCount(); ++s) {
			CScenarioEntity* pPoint = m_aSpawnPoints[s].Get();
			if (pPoint && pPoint->GetDef().Get() == def.Get() && IsPositionFree(pPoint->GetPosition()))
				candidates.Add(pPoint);
		}
		bool bTaken = false;
		// Tries the free points in random order until one is adopted. A point leaves
		// m_aSpawnPoints as soon as it is tried, so a failed one is not offered to a later entry.
		while (!bTaken && candidates.GetCount() > 0) {
			const UI32 pick = RandInt(candidates.GetCount());
			CScenarioEntity* pPoint = candidates[pick];
			candidates.RemoveAt(pick);
			// Runs backwards so that a removal does not shift entries still to be visited.
			for (UI32 s = m_aSpawnPoints.GetCount(); s-- > 0;)
				if (m_aSpawnPoints[s].Get() == pPoint)
					m_aSpawnPoints.RemoveAt(s);
			bTaken = AdoptEntity(pPoint) != nullptr;
		}
		// A definition that requires a placed spawn point is dropped here even when none was free,
		// which keeps it out of the two passes below. After a removal j stays put, because the
		// next entry has moved into its slot.
		if (bTaken || def.GetBool("require_placed_spawnpoint", false))
			spawnList.RemoveAt(j);
		else
			++j;
	}

	// ---- immobile units on any immobile spawn point ----
	TArray<CScenarioEntity*> fixed;
	// Only points whose own definition is immobile are carried over; the mobile ones left unused
	// are forgotten when the list is cleared.
	for (UI32 s = 0; s < m_aSpawnPoints.GetCount(); ++s) {
		CScenarioEntity* pPoint = m_aSpawnPoints[s].Get();
		const CScenarioUnitDef* pDef = pPoint ? AsUnitDef(pPoint->GetDef()) : nullptr;
		if (pDef && !pDef->m_bMobile)
			fixed.Add(pPoint);
	}
	m_aSpawnPoints.RemoveAll();
	for (UI32 j = 0; j < spawnList.GetCount() && fixed.GetCount() > 0;) {
		const DBRef def = actors.FindChild(spawnList[j]);
		const CScenarioUnitDef* pDef = AsUnitDef(def);
		// Mobile entries are left for the free placement. Unlike the pass above, an immobile unit
		// may take a point made for a different definition.
		if (!pDef || pDef->m_bMobile) {
			++j;
			continue;
		}
		m_fClearanceRadius = def.GetReal("collision_radius", 1.0f);
		// Holds indexes into fixed, so the chosen point can be removed from there directly.
		TArray<UI32> free;
		for (UI32 s = 0; s < fixed.GetCount(); ++s)
			if (IsPositionFree(fixed[s]->GetPosition()))
				free.Add(s);
		if (free.GetCount() == 0) {
			++j;
			continue;
		}
		const UI32 pick = free[RandInt(free.GetCount())];
		// Takes over the point's whole matrix, so the unit keeps the placed orientation. If
		// creation fails, the point stays available and the entry goes on to the free placement.
		if (CreateEntity(def, fixed[pick]->Matrix(), true)) {
			fixed.RemoveAt(pick);
			spawnList.RemoveAt(j);
		} else
			++j;
	}

	// ---- free placement round hotspots ----
	for (UI32 j = 0; j < spawnList.GetCount(); ++j) {
		const DBRef def = actors.FindChild(spawnList[j]);
		if (def.IsNull())
			continue;
		SPendingSpawn pending;
		pending.m_Def = def;
		pending.m_fRadius = def.GetReal("collision_radius", 1.0f);
		m_aPending.Add(pending);
	}
	// Puts the widest bodies first, since they fit in the fewest places: radii 1, 3, 2 become 3,
	// 2, 1. With fewer than two entries there is nothing to sort, and an empty array is never
	// indexed.
	if (m_aPending.GetCount() > 1)
		std::sort(&m_aPending[0], &m_aPending[0] + m_aPending.GetCount(),
				  [](const SPendingSpawn& a, const SPendingSpawn& b) { return a.m_fRadius > b.m_fRadius; });
	PlacePendingSpawns();
	for (UI32 p = 0; p < m_aPending.GetCount(); ++p) {
		const SPendingSpawn& pending = m_aPending[p];
		const CDBNode* pHotspot = pending.m_Hotspot.Get();
		// An entry that was given no hotspot is dropped rather than created somewhere arbitrary.
		if (!pHotspot)
			continue;
		const Vec3f target = static_cast<const IDBGameLocator*>(pHotspot)->GetPosition();
		CreateEntity(pending.m_Def, FacingHotspot(pending.m_vPosition, target), true);
	}
	// The pending list and the start flood serve the layout only, so both are released before the
	// objectives are told.
	m_aPending.RemoveAll();
	m_spStartFlood = nullptr;

	// Two separate loops: every link hears that the layout is placed before the first hears that
	// it is complete, so the second step can rely on what the others did in the first.
	for (UI32 i = 0; i < m_aEntityLinks.GetCount(); ++i)
		m_aEntityLinks[i].OnLayoutPlaced();
	for (UI32 i = 0; i < m_aEntityLinks.GetCount(); ++i)
		m_aEntityLinks[i].OnLayoutComplete();

	// Capture points the designer left dormant join the mission standing
	// inert, so objectives can wake them; other dormant entities stay out.
	for (UI32 i = 0; i < m_aDormantCandidates.GetCount(); ++i) {
		CScenarioEntity* pCandidate = m_aDormantCandidates[i].Get();
		if (!pCandidate)
			continue;
		const DBRef def = pCandidate->GetDef();
		// A definition can opt out with allow_dormant set to false; without the entry, a dormant
		// capture point joins.
		if (!IsKindOf(def.Get(), &CScenarioCapturePointDef::s_ClassDesc) || !def.GetBool("allow_dormant", true))
			continue;
		CScenarioEntity* pCopy = AdoptEntity(pCandidate);
		if (pCopy && IsKindOf(pCopy, &CScenarioCapturePoint::s_ClassDesc))
			static_cast<CScenarioCapturePoint*>(pCopy)->SetInert(true);
	}
	m_aDormantCandidates.RemoveAll();
	// True tells the set-up that these entities have already been spawned.
	return CompleteSetup(true);
}

// Floods outward from the start point to the safe radius in a single call, with the node limit as
// its step budget, and adds to the flood and step counters that Generate resets. The result stays
// in m_spStartFlood until Generate has placed the pending spawns.
void CScenarioRunState::FloodStartArea() {
	m_spStartFlood = CreatePathFinder(pathfinder::KIND_FLOOD);
	if (AIPF_AStar_GridSDF_Flood* pFlood = dynamic_cast<AIPF_AStar_GridSDF_Flood*>(m_spStartFlood.Get()))
		pFlood->SetLayer(1);
	++m_uiFloods;
	m_spStartFlood->StartFloodWithin(m_pWorld, m_vStart, nullptr, 0.1f, m_fStartSafeRadius);
	m_uiFloodSteps += UI32(m_spStartFlood->Step(AIPF_AStar_GridSDF_Flood::NODE_LIMIT));
}

bool CScenarioRunState::MakeCamera() {
	CDatabase* pDatabase = GetDatabase();
	const DBRef def =
		pDatabase ? pDatabase->GetRoot().FindChild("game").FindChild("class").FindChild("default_camera") : DBRef();
	// The origin is only a first position; Generate pans the camera to the start point afterwards.
	CScenarioEntity* pEntity = def.IsValid() ? CreateEntity(def, PlacedAt(Vec3f(0, 0, 0)), true) : nullptr;
	if (pEntity && IsKindOf(pEntity, &CScenarioCamera::s_ClassDesc))
		m_Camera = static_cast<CScenarioCamera*>(pEntity);
	return m_Camera.Get() != nullptr;
}

CScenarioCamera* CScenarioRunState::GetCamera() const { return m_Camera.Get(); }

// Final steps shared by both ways into a mission. A restored one still has to spawn its records
// here, while a generated one spawned them during the layout. Returns false only when there is no
// world or no camera can be had.
bool CScenarioRunState::CompleteSetup(bool bGenerated) {
	if (!m_pWorld)
		return false;
	const DBRef records = GetEntityNode();
	for (I32 i = 0; i < records.GetChildCount();) {
		CScenarioEntity* pEntity = AsLayoutRecord(records.GetChild(i));
		if (!bGenerated && pEntity && !pEntity->OnSpawn(m_pWorld)) {
			// The reference keeps the entity alive through Destroy and its removal from the tree.
			// The index is not advanced, because the next record moves into this slot.
			TSmartPtr<CScenarioEntity> spKeep(pEntity);
			pEntity->Destroy();
			DBRef(pEntity).RemoveFromParent();
			continue;
		}
		// A camera among the records is taken over, so a restored mission keeps its saved view; a
		// new one is made below only if none is found.
		if (pEntity && IsKindOf(pEntity, &CScenarioCamera::s_ClassDesc))
			m_Camera = static_cast<CScenarioCamera*>(pEntity);
		++i;
	}
	if (!m_Camera.Get() && !MakeCamera())
		return false;
	// Radians to degrees, with the same short pi as the start angle: 0.785375 becomes 45.
	m_pWorld->SetViewAngle(m_Camera.Get()->GetAngle() * 180.0f / 3.1415f);
	// One zero-length tick shows the restored mission while paused.
	if (!bGenerated)
		m_bRefresh = true;
	m_aExitLocators.RemoveAll();
	const DBRef root = m_pWorld->GetLocators().GetItemsNode();
	// Start edges serve as exits too. They are collected first, so where one lies within 5 units
	// of an exit location, the start edge is the one kept.
	root.CollectByString("nulltype", "start_edge", m_aExitLocators);
	root.CollectByString("nulltype", "exit_location", m_aExitLocators);
	for (UI32 i = 0; i < m_aExitLocators.GetCount(); ++i) {
		const db::CDBGameLocator* pFirst = AsGameLocator(m_aExitLocators[i]);
		if (!pFirst)
			continue;
		// Compares with later entries only and from the back, so a removal never shifts an entry
		// not yet visited.
		for (UI32 j = m_aExitLocators.GetCount(); j-- > i + 1;) {
			const db::CDBGameLocator* pLater = AsGameLocator(m_aExitLocators[j]);
			if (!pLater)
				continue;
			const Vec3f d = pLater->GetPosition() - pFirst->GetPosition();
			if (d.x * d.x + d.y * d.y + d.z * d.z <= kLayoutExitMerge2)
				m_aExitLocators.RemoveAt(j);
		}
	}
	// Generate built these before anything was placed; they are built again now that the mission's
	// entities stand. For a restored mission this is the first build in this code.
	RebuildEnemyEnhancements();
	RebuildEntityLinks();
	return true;
}

} // namespace vorn
