// Where generated enemies stand and how the mission strengthens them: the
// clearance test, the scatter of pending spawns round hotspot locators by a
// cost flood each, and the table of enemy enhancements.
#include "engine/core/math/FastMath.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/PathFinderFlood.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/TagList.h"
#include "game/world/level/GameLocator.h"

#include <cmath>

namespace vorn {

namespace {

// A squared length this small counts as no length at all.
constexpr Real kPlacementZero2 = 0.0001f;
// Hotspots tried for one enemy, and iterations of each flood.
constexpr I32 kHotspotTries = 10;
constexpr I32 kPlacementFloodBudget = 800;

Real PlacementLength2(const Vec3f& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

} // namespace

// ---- clearance ------------------------------------------------------------------------------

bool CScenarioRunState::IsPositionFree(const Vec3f& point) {
	// Besides the answer, each call leaves the deepest overlap in m_fDepth and its centre in
	// m_vContact, which AcceptGoal uses to push a point clear. The caller sets m_fClearanceRadius
	// beforehand.
	++m_uiPositionTests;
	const Real radius = m_fClearanceRadius;
	m_vContact = Vec3f(0, 0, 0);
	m_fDepth = 0.0f;
	const Real d2 = PlacementLength2(point - m_vStart);
	if (d2 <= kPlacementZero2)
		return false;
	const Real reach = m_fStartSafeRadius;
	// Multiplying the squared length by its inverse root gives the length. The test above keeps
	// zero out of FastInvSqrt.
	const Real d = d2 * FastInvSqrt(d2);
	if (d < reach) {
		m_fDepth = reach - d;
		m_vContact = m_vStart;
	}
	if (m_spStartFlood) {
		// Walking distance decides: a point round a wall is far away, and
		// one the flood never reached is as far as can be.
		if (m_spStartFlood->GetFloodDistance(point) < reach)
			return false;
		// The flood has cleared the point, so the straight-line overlap with the start no longer
		// counts against it.
		m_fDepth = 0.0f;
	}
	const DBRef records = DBRef(this).FindChild("entity");
	for (I32 i = 0; i < records.GetChildCount(); ++i) {
		CDBNode* pNode = records.GetChild(i).GetNode();
		if (!pNode || !IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
			continue;
		const CScenarioEntity* pEntity = static_cast<const CScenarioEntity*>(pNode);
		// Clearance 2 with an entity 1.5 away overlaps by 0.5. It is recorded just when deeper
		// than what was found so far, so the contact ends up as the worst one.
		const Real overlap = radius - pEntity->DistanceTo(point, 3, nullptr);
		if (overlap > m_fDepth) {
			m_fDepth = overlap;
			m_vContact = pEntity->GetPosition();
		}
	}
	for (UI32 i = 0; i < m_aPending.GetCount(); ++i) {
		const SPendingSpawn& pending = m_aPending[i];
		// A spawn without a hotspot has no place yet and blocks nothing.
		if (!pending.m_Hotspot.Get())
			continue;
		// Both radii count: 1 and 1.5 keep two spawns at least 2.5 apart on the ground plane.
		const Real reach2 = radius + pending.m_fRadius;
		const Vec3f delta = point - pending.m_vPosition;
		if (delta.x * delta.x + delta.z * delta.z < reach2 * reach2) {
			const Real overlap = reach2 - std::sqrt(PlacementLength2(delta));
			if (overlap > m_fDepth) {
				m_fDepth = overlap;
				m_vContact = pending.m_vPosition;
			}
		}
	}
	// Merely touching is a depth of zero and counts as free.
	return m_fDepth <= 0.0f;
}

// ---- scatter round hotspots --------------------------------------------------------------

void CScenarioRunState::CEnemyLocationGenerator::Begin(I32 flying) {
	// Every flood gets a new finder and an empty candidate list, so points from the previous
	// hotspot cannot be picked for this one. The layer must be set before StartFlood and is the
	// same one AcceptGoal samples.
	m_spFinder = CreatePathFinder(pathfinder::KIND_FLOOD);
	m_iFlying = flying;
	m_aCandidates.RemoveAll();
	if (AIPF_AStar_GridSDF_Flood* pFlood = dynamic_cast<AIPF_AStar_GridSDF_Flood*>(m_spFinder.Get()))
		pFlood->SetLayer(UI32(flying));
}

bool CScenarioRunState::CEnemyLocationGenerator::AcceptGoal(IAIPathFinder*, const Vec3f& position, float, float,
															 float) {
	// Works as a collector, not a goal test: each return is false, so the flood runs on through
	// its budget and gathers usable points as it goes.
	CGameWorldScenario* pWorld = m_pRun ? m_pRun->GetWorld() : nullptr;
	if (!pWorld)
		return false;
	CTileMap& tiles = pWorld->GetTileMap();
	const UI32 layer = UI32(m_iFlying);
	const Real clearance = tiles.SampleDistance(position, layer);
	// Ground too narrow for the enemy's radius is rejected before the dearer test against entities
	// and spawns.
	if (clearance < m_fRadius)
		return false;
	if (m_pRun->IsPositionFree(position)) {
		m_aCandidates.Add(position);
		return false;
	}
	// Pushed out of the deepest overlap by as much as the ground allows.
	Vec3f away = position - m_pRun->GetContact();
	const Real len2 = PlacementLength2(away);
	// A point right on the contact has no direction to go, so it stays put and fails the test
	// below again.
	away = len2 <= kPlacementZero2 ? Vec3f(0, 0, 0) : away * FastInvSqrt(len2);
	// Depth 3 with clearance 2 moves the point by 2; depth 1 moves it by 1. This is worked out
	// before the next IsPositionFree call, which overwrites depth and contact.
	const Real push = clearance < m_pRun->GetDepth() ? clearance : m_pRun->GetDepth();
	const Vec3f moved = position + away * push;
	// The moved point must pass both tests anew, since the push may bring it up against another
	// entity or a wall.
	if (m_pRun->IsPositionFree(moved) && tiles.SampleDistance(moved, layer) >= m_fRadius)
		m_aCandidates.Add(moved);
	return false;
}

bool CScenarioRunState::CEnemyLocationGenerator::CanStep(const Vec3f&, const Vec3f& to) {
	// Bounds the flood to a ball round the hotspot. Both sides are squared, so a scatter distance
	// of 8 is compared as 64.
	return PlacementLength2(to - m_vTarget) <= m_fMaxDistance2;
}

void CScenarioRunState::PlacePendingSpawns() {
	if (!m_pWorld)
		return;
	TArray<SPendingSpawn> pending = m_aPending;
	// The list is emptied and refilled one by one, so each spawn is tested against those already
	// placed in this pass and not against its own old entry.
	m_aPending.RemoveAll();
	TArray<DBRef> hotspots;
	m_pWorld->GetLocators().GetItemsNode().CollectByString("nulltype", "hotspot", hotspots);
	CEnemyLocationGenerator generator(this);
	for (UI32 p = 0; p < pending.GetCount(); ++p) {
		SPendingSpawn& spawn = pending[p];
		// IsPositionFree reads this member, so it must match the spawn being placed.
		m_fClearanceRadius = spawn.m_fRadius;
		TArray<DBRef> candidates;
		// Each spawn starts with the full list again; a node that is no locator becomes a null
		// entry.
		for (UI32 h = 0; h < hotspots.GetCount(); ++h)
			candidates.Add(IsKindOf(hotspots[h].Get(), &IDBGameLocator::s_ClassDesc) ? hotspots[h] : DBRef());
		for (I32 attempt = 0; attempt < kHotspotTries && candidates.GetCount() > 0; ++attempt) {
			const UI32 pick = RandInt(candidates.GetCount());
			const DBRef hotspot = candidates[pick];
			if (hotspot.IsNull())
				break;
			// Removed once drawn, so one spawn does not try the same hotspot twice.
			candidates.RemoveAt(pick);
			const Vec3f target = static_cast<const IDBGameLocator*>(hotspot.Get())->GetPosition();
			spawn.m_Hotspot = hotspot.GetNode();
			// The locator itself is the fallback: if none of the tries yields a candidate, the
			// spawn stands on the last hotspot tried.
			spawn.m_vPosition = target;
			generator.Begin(spawn.m_Def.GetBool("flying", false) ? 1 : 0);
			generator.m_vTarget = target;
			generator.m_fRadius = spawn.m_fRadius;
			generator.m_fMaxDistance2 = m_fScatterDistance * m_fScatterDistance;
			++m_uiFloods;
			generator.m_spFinder->StartFlood(m_pWorld, target, &generator, 0.5f);
			m_uiFloodSteps += UI32(generator.m_spFinder->Step(kPlacementFloodBudget));
			if (generator.m_aCandidates.GetCount() > 0) {
				spawn.m_vPosition = generator.m_aCandidates[RandInt(generator.m_aCandidates.GetCount())];
				break;
			}
		}
		// Later spawns keep clear of this one.
		m_aPending.Add(spawn);
	}
}

// ---- enhancements ------------------------------------------------------------------------

void CScenarioRunState::RebuildEnemyEnhancements() {
	// Keys and values are copied out first, because removing entries while walking the map would
	// disturb the walk.
	TArray<String> keys, values;
	for (const auto& link : m_EnemyEnhancements) {
		keys.Add(link.m_Key);
		values.Add(link.m_Value);
	}
	for (UI32 i = 0; i < keys.GetCount(); ++i)
		m_EnemyEnhancements.Remove(keys[i], values[i], true);
	CDatabase* pDatabase = GetDatabase();
	// The old table is gone by now, so without a database it stays empty.
	if (!pDatabase)
		return;
	const DBRef table = pDatabase->GetRoot().FindChild("game").FindChild("enemy_enhancements");
	const TArray<String> names = SplitCommaList(m_strEnemyEnhancements);
	static const String s_strNone;
	for (UI32 n = 0; n < names.GetCount(); ++n) {
		const DBRef enhancement = table.FindChild(names[n]);
		CDBNode* pNode = enhancement.GetNode();
		for (UI32 j = 0; pNode && j < enhancement.GetParameterCount(); ++j) {
			// The parameter name is the key that GetEnemyEnhancement looks up, and its text is a
			// comma list. Two enhancements naming the same key have their lists merged.
			const String key = pNode->GetParamName(j);
			const String old = m_EnemyEnhancements.Find(key);
			String merged = old;
			MergeCommaList(merged, enhancement.GetParameterText(j, s_strNone));
			// The old pair is taken out before the merged one goes in, leaving one entry for the
			// key.
			if (m_EnemyEnhancements.Contains(key))
				m_EnemyEnhancements.Remove(key, old);
			m_EnemyEnhancements.Insert(key, merged);
		}
	}
}

String CScenarioRunState::GetEnemyEnhancement(const String& defName) const { return m_EnemyEnhancements.Find(defName); }

} // namespace vorn
