/*
 * Turns an objective's spot into an entity of the run, going on to the next source only when the
 * one before yields nothing. The first two sources draw from the run's dormant candidates. The
 * last reduces the definition's footprint and standing place to one bounding sphere and floods
 * outward from a drawn locator, with the generator as callback: CanStep fences the flood in while
 * AcceptGoal gathers the positions where that sphere fits. One of them is drawn, and the transform
 * is built so that the sphere's centre lands on it however the point is turned.
 */
#include "game/scenario/ObjectivePlacement.h"

#include "engine/platform/MathDevice.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/TagList.h"
#include "game/world/tilemap/TileMap.h"

#include <cmath>

namespace vorn {

namespace {

constexpr I32 kPlacementAttempts = 10;
constexpr I32 kPlacementFloodSteps = 800;
constexpr UI32 kPlacementPathQuery = 0x02;
constexpr UI32 kPlacementGroundQuery = 0x100;

Real PlacementDot(const Vec3f& a, const Vec3f& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

Vec3f PlacementCross(const Vec3f& a, const Vec3f& b) {
	return Vec3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vec3f PlacementNormalise(const Vec3f& v) {
	const Real length = std::sqrt(PlacementDot(v, v));
	// A zero vector stays zero instead of being divided by its length.
	return length > 0.0f ? v * (1.0f / length) : Vec3f(0, 0, 0);
}

// Side, up and forward of a frame facing the direction, (0, 1, 0) up.
void PlacementFrame(const Vec3f& forward, Vec3f axes[3]) {
	axes[2] = PlacementNormalise(forward);
	// The order of both cross products fixes the handedness: forward (0, 0, 1) gives side (1, 0,
	// 0) and up (0, 1, 0), the identity.
	axes[0] = PlacementNormalise(PlacementCross(Vec3f(0, 1, 0), axes[2]));
	axes[1] = PlacementCross(axes[2], axes[0]);
}

struct SPlacementSphere {
	Vec3f centre;
	Real radius = 0.0f;
	bool bEmpty = true;
};

// The smallest sphere holding both.
SPlacementSphere PlacementEnclose(const SPlacementSphere& a, const SPlacementSphere& b) {
	if (a.bEmpty)
		return b;
	if (b.bEmpty)
		return a;
	const Vec3f d = b.centre - a.centre;
	const Real distance = std::sqrt(PlacementDot(d, d));
	// One sphere already holds the other. Equal centres always end in one of these two returns, so
	// the division by distance below never meets zero.
	if (distance + b.radius <= a.radius)
		return a;
	if (distance + a.radius <= b.radius)
		return b;
	SPlacementSphere out;
	out.bEmpty = false;
	// The new diameter spans both far edges. Radii 3.5 and 0.5 at distance 5 give radius 4.5, and
	// the centre moves 4.5 - 3.5 = 1 unit from a towards b.
	out.radius = (distance + a.radius + b.radius) * 0.5f;
	out.centre = a.centre + d * ((out.radius - a.radius) / distance);
	return out;
}

CScenarioEntity* DrawCandidate(const TArray<CScenarioEntity*>& candidates) {
	// The list must not be empty; both callers check the count first.
	return candidates[I32(RandInt(candidates.GetCount()))];
}

} // namespace

// ---- the generator ------------------------------------------------------------------------------

CObjectiveLocationGenerator::CObjectiveLocationGenerator(
	CScenarioRunState* pRun, const Vec3f& centre, float clearance, float rangeSq)
	: m_pRun(pRun), m_vCentre(centre), m_fClearance(clearance), m_fRangeSq(rangeSq),
	  m_spFinder(CreatePathFinder(pathfinder::KIND_FLOOD)) {}

CObjectiveLocationGenerator::~CObjectiveLocationGenerator() {
	m_aCandidates.RemoveAll();
	m_spFinder.Release();
}

bool CObjectiveLocationGenerator::AcceptGoal(IAIPathFinder*, const Vec3f& position, float, float, float) {
	CGameWorldScenario* pWorld = m_pRun ? m_pRun->GetWorld() : nullptr;
	if (!pWorld)
		return false;
	// Walls come first, so a position too close to one skips the walk over the entities.
	if (pWorld->GetTileMap().SampleDistance(position, 0) < m_fClearance)
		return false;
	const DBRef records = m_pRun->GetEntityNode();
	for (I32 i = 0; i < records.GetChildCount(); ++i) {
		CDBNode* pNode = records.GetChild(i).GetNode();
		if (!pNode || !IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
			continue;
		const CScenarioEntity* pEntity = static_cast<const CScenarioEntity*>(pNode);
		// Both queries must leave the full clearance; one entity too near under either rejects the
		// position.
		if (pEntity->DistanceTo(position, kPlacementPathQuery, nullptr) < m_fClearance ||
			pEntity->DistanceTo(position, kPlacementGroundQuery, nullptr) < m_fClearance)
			return false;
	}
	m_aCandidates.Add(position);
	// Even a fitting position is refused as a goal, since accepting it could end the search with a
	// single candidate.
	return false;
}

bool CObjectiveLocationGenerator::CanStep(const Vec3f&, const Vec3f& to) {
	// Measured from the centre, not from the previous step, and compared squared: the default 100
	// allows 10 units.
	const Vec3f d = to - m_vCentre;
	return PlacementDot(d, d) <= m_fRangeSq;
}

// ---- placing a spot -----------------------------------------------------------------------------

CScenarioEntity* PlaceObjectiveSpot(CScenarioRunState& run, const DBRef& spot) {
	const DBRef defRef = spot.FollowLink("type", DBRef());
	CDBNode* pDefNode = defRef.GetNode();
	if (!pDefNode || !IsKindOf(pDefNode, &CScenarioCapturePointDef::s_ClassDesc))
		return nullptr;
	CScenarioCapturePointDef* pDef = static_cast<CScenarioCapturePointDef*>(pDefNode);

	// A dormant level entity of exactly this definition.
	const TArray<TWeakRef<CScenarioEntity>>& dormant = run.GetDormantCandidates();
	TArray<CScenarioEntity*> exact;
	for (UI32 i = 0; i < dormant.GetCount(); ++i)
		if (CScenarioEntity* pEntity = dormant[i].Get(); pEntity && pEntity->GetDef().GetNode() == pDefNode)
			exact.Add(pEntity);
	if (exact.GetCount() > 0) {
		CScenarioEntity* pChosen = DrawCandidate(exact);
		// Taken off the list before adoption, so that if adoption fails the tag search below does
		// not draw the same entity again.
		run.RemoveDormantCandidate(pChosen);
		if (CScenarioEntity* pAdopted = run.AdoptEntity(pChosen))
			return pAdopted;
	}

	// One whose category tags match: a new point where it stands.
	const TArray<String> tags = SplitCommaList(pDef->GetCatTags());
	TArray<CScenarioEntity*> matching;
	// A definition without tags matches nothing, so the loop does not run.
	for (UI32 i = 0; i < dormant.GetCount() && tags.GetCount() > 0; ++i) {
		CScenarioEntity* pEntity = dormant[i].Get();
		const CScenarioEntityDef* pOther = pEntity ? pEntity->GetScenarioDef() : nullptr;
		if (!pOther)
			continue;
		for (UI32 t = 0; t < tags.GetCount(); ++t) {
			if (HasTag(pOther->GetCatTags(), tags[t])) {
				matching.Add(pEntity);
				// One shared tag is enough; stopping here lists the entity once, so several
				// matches do not raise its odds in the draw.
				break;
			}
		}
	}
	if (matching.GetCount() > 0) {
		CScenarioEntity* pChosen = DrawCandidate(matching);
		// The dormant entity only lends its transform, and it leaves the list only once the new
		// point exists.
		if (CScenarioEntity* pMade = run.CreateEntity(defRef, pChosen->ConstMatrix(), true)) {
			run.RemoveDormantCandidate(pChosen);
			return pMade;
		}
	}

	// A free place round a locator of the spot's kind.
	CGameWorldScenario* pWorld = run.GetWorld();
	if (!pWorld)
		return nullptr;
	static const String s_strHotspot("hotspot");
	const String& at = spot.GetString("at", s_strHotspot);
	TArray<DBRef> locators;
	pWorld->GetLocators().GetItemsNode().CollectByString("nulltype", at.GetText(), locators);
	if (locators.GetCount() == 0)
		return nullptr;

	const Vec3f ext = pDef->GetExtent();
	SPlacementSphere footprint;
	// An extent of 3 by 4 gives centre (1, 0, 1.5), span 5 and radius 3.5. With no extent the
	// sphere counts as empty, and the bounds are the standing sphere alone.
	footprint.centre = Vec3f(ext.x * 0.5f - 0.5f, 0.0f, ext.z * 0.5f - 0.5f);
	const Real span = std::sqrt(ext.x * ext.x + ext.z * ext.z);
	footprint.radius = span > 0.0f ? span * 0.5f + 1.0f : 0.0f;
	footprint.bEmpty = span <= 0.0f;
	SPlacementSphere standing;
	standing.centre = pDef->GetInteractPosition(0);
	standing.radius = 0.5f;
	standing.bEmpty = false;
	const SPlacementSphere bounds = PlacementEnclose(footprint, standing);
	const Vec3f toStanding = standing.centre - footprint.centre;
	// Centres within 0.01 units of each other give no usable direction; the zero vector then
	// selects the random turn below.
	const Vec3f d = PlacementDot(toStanding, toStanding) <= 0.0001f ? Vec3f(0, 0, 0) : PlacementNormalise(toStanding);

	for (I32 attempt = 0; attempt < kPlacementAttempts && locators.GetCount() > 0; ++attempt) {
		const UI32 pick = RandInt(locators.GetCount());
		CDBNode* pLocatorNode = locators[pick].GetNode();
		if (!pLocatorNode || !IsKindOf(pLocatorNode, &IDBGameLocator::s_ClassDesc)) {
			// A locator that is unusable or has no room is dropped, so later attempts draw among
			// the others.
			locators.RemoveAt(pick);
			continue;
		}
		const Vec3f centre = static_cast<IDBGameLocator*>(pLocatorNode)->GetPosition();
		CObjectiveLocationGenerator generator(&run, centre, bounds.radius);
		if (IAIPathFinder* pFinder = generator.GetFinder()) {
			pFinder->StartFlood(pWorld, centre, &generator, 0.5f);
			// The flood gets this one call; whatever it has gathered by then is what the draw
			// uses.
			pFinder->Step(kPlacementFloodSteps);
		}
		const TArray<Vec3f>& candidates = generator.GetCandidates();
		if (candidates.GetCount() == 0) {
			locators.RemoveAt(pick);
			continue;
		}
		const Vec3f p = candidates[I32(RandInt(candidates.GetCount()))];
		CTileMap& map = pWorld->GetTileMap();
		auto s = [&map](Real x, Real z) { return map.SampleDistance(Vec3f(x, 0.0f, z), 0); };
		// Difference of wall distance across 0.4 units on each axis, pointing to where it grows:
		// 2.2 on one side and 1.8 on the other give 0.4. Only the direction matters later, so it
		// is not divided by the spacing.
		const Vec3f g(s(p.x + 0.2f, p.z) - s(p.x - 0.2f, p.z), 0.0f, s(p.x, p.z + 0.2f) - s(p.x, p.z - 0.2f));

		Vec3f rows[3];
		if (PlacementDot(g, g) > 0.0001f && PlacementDot(d, d) > 0.0f) {
			// The side holding the interaction point turns towards where
			// the free space grows.
			Vec3f local[3], world[3];
			PlacementFrame(d, local);
			PlacementFrame(g, world);
			auto part = [](const Vec3f& v, int j) { return j == 0 ? v.x : (j == 1 ? v.y : v.z); };
			for (int j = 0; j < 3; ++j)
				rows[j] = world[0] * part(local[0], j) + world[1] * part(local[1], j) + world[2] * part(local[2], j);
		} else {
			// With no slope in the wall distance or no interaction direction, any turn about the
			// vertical axis will do, because the clearance was tested for a whole sphere.
			const Real angle = GetMathDevice()->RandomFloatRange(-3.1415f, 3.1415f);
			rows[0] = Vec3f(std::cos(angle), 0.0f, -std::sin(angle));
			rows[1] = Vec3f(0.0f, 1.0f, 0.0f);
			rows[2] = Vec3f(std::sin(angle), 0.0f, std::cos(angle));
		}
		const Vec3f& c = bounds.centre;
		const Vec3f turned = rows[0] * c.x + rows[1] * c.y + rows[2] * c.z;
		Matrix43 transform = Matrix43::Identity();
		for (int j = 0; j < 3; ++j)
			transform.SetRow(j, rows[j]);
		// The origin is set back by the turned centre so the bounds sit on p: an unturned centre
		// (1, 0, 0) and p (10, 0, 5) put the origin at (9, 0, 5).
		transform.SetRow(3, p - turned);
		CScenarioEntity* pMade = run.CreateEntity(defRef, transform, true);
		return pMade && IsKindOf(pMade, &CScenarioCapturePoint::s_ClassDesc) ? pMade : nullptr;
	}
	return nullptr;
}

} // namespace vorn
