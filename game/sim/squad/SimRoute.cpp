// Route planning for the squad: a terrain search over the world map's grid,
// made denser, straightened and smoothed wherever the terrain leaves the
// lines free, then stored as the route's waypoints; and starting, halting
// and dropping that route.
#include "game/sim/squad/SimSquad.h"

#include "game/scenario/PathFinder.h"
#include "game/sim/worldmap/SimEvent.h"
#include "game/sim/SimLookup.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/squad/SimSquadPath.h"
#include "game/sim/Simulation.h"
#include "game/world/GameWorldMap.h"
#include "game/world/tilemap/TileMap.h"

#include <cmath>

namespace vorn {

namespace {

// The plain grid kind of path finder.
constexpr I32 ROUTE_FINDER_KIND = 1;
constexpr I32 ROUTE_SEARCH_ITERATIONS = 800;
constexpr float ROUTE_FINDER_RADIUS = 0.5f;
constexpr float RAY_STEP = 0.25f;
// A line counts as free when the ray gets this close to its end.
constexpr float RAY_SLACK = 0.05f;
constexpr float RESAMPLE_STEP = 100.0f;
// Pass B joins points at most this many world units apart.
constexpr float SMOOTH_REACH = 10.0f;
// A planned target this near (map units) to a place goes to the place.
constexpr float SNAP_RADIUS = 10.0f;
// The grid search ends next to a goal it cannot reach; a route counts as
// found only when it ends within one grid cell (world units) of the goal.
constexpr float GOAL_REACH = 1.0f;

float Len(const Vec2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

Vec3f WorldOf(const Vec2f& map) { return CGameWorldMap::MapToWorld(map, 0.0f); }

bool IsLineFree(CGameWorldMap* pMap, const Vec3f& a, const Vec3f& b) {
	const Vec3f d = b - a;
	const float fLen = d.Length();
	if (!(fLen > 0.0001f))
		return true;
	return pMap->GetTileMap().RayMarch(a, d * (1.0f / fLen), 0, 1, fLen, RAY_STEP) > fLen - RAY_SLACK;
}

I32 RemoveEveryChild(const DBRef&) { return 1; }

bool IsFinite(const Vec2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

} // namespace

void CSimSquad::EnsurePath() {
	DBRef self(this);
	DBRef path = self.FindChild("path");
	if (!path)
		path = self.CreateChild("sim_SquadPath", "path");
	if (!path)
		return;
	path.CreateChild("node", "events");
	path.CreateChild("node", "waypoints");
}

void CSimSquad::SetSegmentT(Real32 t) { DBRef(this).SetReal("segment_t", t); }

void CSimSquad::ClearPath(bool bKeepTravelled) {
	const CSimSquadPath* pOld = static_cast<CSimSquadPath*>(GetPath());
	const Real fTravelled = pOld ? pOld->GetTravelled() : Real(0);
	m_bMoving = false;
	DBRef self(this);
	DBRef old = self.FindChild("path");
	if (old) {
		old.RemoveChildren(&RemoveEveryChild);
		old.RemoveFromParent();
	}
	EnsurePath();
	SetSegmentT(0.0f);
	const DBRef path = self.FindChild("path");
	if (path) {
		path.SetVec2("destination", Vec2f(0, 0));
		if (bKeepTravelled)
			path.SetReal("travelled", fTravelled);
	}
}

TSmartPtr<IAIPathFinder> CSimSquad::FindPath(CGameWorldMap* pMap, const Vec2f& from, const Vec2f& to) {
	// A coordinate that is no number names no cell to search from or to.
	if (!pMap || !IsFinite(from) || !IsFinite(to))
		return nullptr;
	TSmartPtr<IAIPathFinder> spFinder = CreatePathFinder(ROUTE_FINDER_KIND);
	if (!spFinder)
		return nullptr;
	const Vec3f goal = WorldOf(to);
	spFinder->StartSearch(pMap, WorldOf(from), goal, nullptr, ROUTE_FINDER_RADIUS);
	spFinder->Step(ROUTE_SEARCH_ITERATIONS);
	if (!spFinder->IsDone() || !spFinder->GetFirstNode())
		return nullptr;
	// The search's path to the nearest point it reached is no route to a
	// walled-off goal: the squad would be sent somewhere it was not asked to go.
	const Vec3f end = spFinder->GetEndPoint();
	const float dx = end.x - goal.x;
	const float dz = end.z - goal.z;
	if (!(std::sqrt(dx * dx + dz * dz) <= GOAL_REACH))
		return nullptr;
	return spFinder;
}

void CSimSquad::ResamplePoints(const TPointList& in, TPointList& out, Real32 fStep) {
	if (in.GetCount() == 0 || !(fStep >= 0.0001f))
		return;
	out.RemoveAll();
	out.Add(in[0]);
	for (UI32 k = 1; k < in.GetCount(); ++k) {
		const Vec2f a = in[k - 1];
		const Vec2f b = in[k];
		const float fParts = Len(b - a) / fStep;
		// A non-finite length gives no intermediate points rather than an
		// undefined conversion.
		const UI32 m = fParts >= 0.0f && fParts < 65536.0f ? UI32(fParts) : 0;
		const float fInc = 1.0f / float(m + 1);
		float fFrac = 0.0f;
		for (UI32 j = 1; j <= m; ++j) {
			fFrac += fInc;
			out.Add(a + (b - a) * fFrac);
		}
		out.Add(b);
	}
}

bool CSimSquad::SkipClearPoints(CGameWorldMap* pMap, const TPointList& in, TPointList& out) {
	out.RemoveAll();
	const UI32 n = in.GetCount();
	if (n == 0)
		return false;
	out.Add(in[0]);
	Vec3f a = WorldOf(in[0]);
	if (n == 2)
		out.Add(in[1]);
	if (n > 2) {
		UI32 i = 2;
		for (;;) {
			Vec3f b = WorldOf(in[i]);
			if (!IsLineFree(pMap, a, b)) {
				i -= 1;
				b = WorldOf(in[i]);
			}
			out.Add(in[i]);
			a = b;
			if (i + 2 >= n)
				break;
			i += 2;
		}
		if (i + 2 == n)
			out.Add(in[n - 1]);
	}
	return out.GetCount() < n;
}

bool CSimSquad::IsSplineClear(CGameWorldMap* pMap, const Vec2f& p, const Vec2f& q, const Vec2f& r, const Vec2f& s) {
	const float c = Len(r - q);
	if (!(c >= 0.5f))
		return true;
	const float fSR = Len(s - r);
	const float fQP = Len(q - p);
	const Vec2f s2 = fSR > 0.0001f ? r + (s - r) * (c / fSR) : s;
	const Vec2f p2 = fQP > 0.0001f ? q - (q - p) * (c / fQP) : p;
	const UI32 k = (c < 1e6f ? UI32(c) : 1000000u) / 50 + 5;
	const Vec2f t0 = (r - p2) * 0.5f;
	const Vec2f t1 = (s2 - q) * 0.5f;
	Vec3f a = WorldOf(q);
	const float fInc = 1.0f / float(k);
	float u = 0.0f;
	for (UI32 m = 1; m <= k; ++m) {
		u += fInc;
		const float u2 = u * u;
		const float u3 = u2 * u;
		const Vec2f x = q * (2 * u3 - 3 * u2 + 1) + t0 * (u3 - 2 * u2 + u) + r * (3 * u2 - 2 * u3) + t1 * (u3 - u2);
		const Vec3f b = WorldOf(x);
		if (!IsLineFree(pMap, a, b))
			return false;
		a = b;
	}
	return true;
}

bool CSimSquad::SmoothPoints(CGameWorldMap* pMap, const TPointList& in, TPointList& out) const {
	out.RemoveAll();
	out.Add(m_vLocation);
	const UI32 n = in.GetCount();
	I32 iLastChosen = -1;
	if (n > 2) {
		UI32 a = 0;
		UI32 i = 2;
		while (i < n) {
			UI32 j = i;
			bool bAccepted = false;
			for (;;) {
				const Vec3f wa = WorldOf(in[a]);
				const Vec3f wb = WorldOf(in[j]);
				if ((wb - wa).Length() > SMOOTH_REACH)
					break;
				const UI32 nOut = out.GetCount();
				const Vec2f p = out[nOut - 1];
				const Vec2f q = in[j];
				const Vec2f r = j + 1 < n ? in[j + 1] : q * 2.0f - p;
				const Vec2f s = j + 2 < n ? in[j + 2] : r * 2.0f - q;
				const Vec2f g = nOut >= 2 ? out[nOut - 2] : p * 2.0f - q;
				const Vec2f h = nOut >= 3 ? out[nOut - 3] : g * 2.0f - p;
				if (IsSplineClear(pMap, g, p, q, r) && (nOut < 2 || IsSplineClear(pMap, h, g, p, q)) &&
					(j + 1 >= n || IsSplineClear(pMap, p, q, r, s))) {
					bAccepted = true;
					break;
				}
				const bool bFree = IsLineFree(pMap, wa, wb);
				j += 1;
				if (!bFree || j >= n)
					break;
			}
			const UI32 chosen = bAccepted ? j : i - 1;
			out.Add(in[chosen]);
			iLastChosen = I32(chosen);
			a = chosen;
			i = chosen + 2;
		}
	}
	if (n >= 2 && iLastChosen != I32(n - 1))
		out.Add(in[n - 1]);
	return out.GetCount() != n;
}

void CSimSquad::AddWaypoint(const Vec2f& point) {
	DBRef path = DBRef(this).FindChild("path");
	DBRef waypoints = path ? path.FindChild("waypoints") : DBRef();
	if (!waypoints)
		return;
	DBRef wp = waypoints.GetOrCreateChild("sim_SquadWaypoint");
	if (wp)
		wp.SetVec2("location", point);
}

bool CSimSquad::PlanRoute(CGameWorldMap* pMap, const Vec2f& target) {
	ClearPath(true);
	CSimSquadPath* pPath = static_cast<CSimSquadPath*>(GetPath());
	if (!pPath)
		return false;
	CSimulation* pSim = GetOperativeSimulation();
	Vec2f goal = target;
	if (CSimEvent* pSite = pSim ? pSim->FindNearestDestination(target, SNAP_RADIUS) : nullptr)
		goal = pSite->GetLocation();
	TSmartPtr<IAIPathFinder> spFinder = FindPath(pMap, m_vLocation, goal);
	if (pSim)
		pSim->SetLastRouteSearch(spFinder.Get());
	if (!spFinder)
		return false;
	DBRef(pPath).SetVec2("destination", CGameWorldMap::WorldToMap(spFinder->GetEndPoint()));
	TPointList points;
	points.Add(m_vLocation);
	for (const CPathNode* pNode = spFinder->GetFirstNode(); pNode; pNode = pNode->m_spNext.Get())
		points.Add(CGameWorldMap::WorldToMap(pNode->m_vPosition));
	TPointList list;
	ResamplePoints(points, list, RESAMPLE_STEP);
	TPointList next;
	while (SkipClearPoints(pMap, list, next))
		list = next;
	TPointList dense;
	ResamplePoints(list, dense, RESAMPLE_STEP);
	while (SmoothPoints(pMap, dense, next))
		dense = next;
	for (UI32 k = 0; k < dense.GetCount(); ++k)
		AddWaypoint(dense[k]);
	pPath->Build();
	return true;
}

bool CSimSquad::CanReach(const Vec2f& from, const Vec2f& to) const {
	CSimulation* pSim = GetOperativeSimulation();
	return FindPath(pSim ? pSim->GetWorldMap() : nullptr, from, to).Get() != nullptr;
}

// ---- moving along the route ------------------------------------------------------------

void CSimSquad::Halt() { m_bMoving = false; }

void CSimSquad::StopAndForget() { ClearPath(true); }

bool CSimSquad::StartMoving() {
	const ISimSquadPath* pPath = GetPath();
	if (!pPath || pPath->GetWaypointCount() == 0)
		return false;
	m_bMoving = true;
	return true;
}

void CSimSquad::TeleportToEnd() {
	const ISimSquadPath* pPath = GetPath();
	if (!pPath || pPath->GetDestination() == Vec2f(0, 0))
		return;
	m_vLocation = pPath->GetDestination();
	ClearPath(false);
}

} // namespace vorn
