/*
 * Turns the waypoints into a smooth curve, samples it and moves a position along the samples.
 * Build comes first: it derives the control points from neighbouring waypoints, then walks the
 * curve with AdvanceByDistance and stores a sample per step. Advance and PositionAt use only those
 * samples, not the spline. Two scales are in play: the spline parameter s counts waypoints, the
 * route parameter t counts samples.
 */
#include "game/sim/squad/SimSquadPath.h"

#include "engine/core/math/Saturate.h"
#include "game/sim/operatives/SimOperative.h"
#include "game/sim/Simulation.h"
#include "game/world/GameWorldMap.h"

#include <cmath>

namespace vorn {

namespace {

// Keeps the spline parameter inside the last segment.
constexpr float PARAM_EDGE = 0.0001f;
// A degenerate spline can make the distance search creep towards its end in
// ever smaller steps; the sample list never grows past this.
constexpr UI32 MAX_SAMPLES = 65536;

float PathLength(const Vec2f& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// Spline points are kept wider than a float until a caller stores one: the
// distance search compares its error with the tolerance before any rounding,
// so a step that overshoots by exactly the tolerance in floats (10.5 for 10)
// is refused and the search settles on the shorter one (9.6).
struct SPointD {
	double x, y;
};

// Cubic from p0 at f = 0 to p1 at f = 1, leaving along t0 and arriving along t1; at f = 0.5 the
// four weights are 0.5, 0.125, 0.5 and -0.125.
SPointD Hermite(const Vec2f& p0, const Vec2f& t0, const Vec2f& p1, const Vec2f& t1, float f) {
	const double d = f;
	const double f2 = d * d;
	const double f3 = f2 * d;
	const double h00 = 2 * f3 - 3 * f2 + 1;
	const double h10 = f3 - 2 * f2 + d;
	const double h01 = 3 * f2 - 2 * f3;
	const double h11 = f3 - f2;
	return SPointD{h00 * p0.x + h10 * t0.x + h01 * p1.x + h11 * t1.x, h00 * p0.y + h10 * t0.y + h01 * p1.y + h11 * t1.y};
}

} // namespace

CSimEvent* CSimSquadPath::GetDestinationSite() const {
	if (m_vDestination == Vec2f(0, 0))
		return nullptr;
	CSimulation* pSim = GetOperativeSimulation();
	if (!pSim)
		return nullptr;
	return pSim->FindNearestDestination(m_vDestination, squadpath::SITE_RADIUS);
}

const SSquadPathSample& CSimSquadPath::GetSample(UI32 index) const {
	const UI32 count = m_aSamples.GetCount();
	return m_aSamples[index < count ? index : count - 1];
}

// Outside the list the end segment is mirrored, so the first and last waypoints have a neighbour
// on both sides: with (0, 0) and (10, 0), index -1 gives (-10, 0) and index 2 gives (20, 0).
Vec2f CSimSquadPath::WaypointLocation(I32 index) const {
	const I32 count = I32(GetWaypointCount());
	auto at = [this](I32 i) {
		const ISimSquadWaypoint* pWp = GetWaypoint(UI32(i));
		return pWp ? pWp->GetLocation() : Vec2f(0, 0);
	};
	if (index >= 0 && index < count && GetWaypoint(UI32(index)))
		return at(index);
	if (count > 1) {
		if (index < 0)
			return at(0) * 2.0f - at(1);
		if (index >= count)
			return at(count - 1) * 2.0f - at(count - 2);
	}
	return count > 0 ? at(0) : Vec2f(0, 0);
}

static SPointD SplinePointD(const CSimSquadPath& path, float s) {
	const UI32 count = path.GetWaypointCount();
	if (count == 0)
		return SPointD{0, 0};
	if (count == 1) {
		const ISimSquadWaypoint* pWp = path.GetWaypoint(0);
		const Vec2f v = pWp ? pWp->GetLocation() : Vec2f(0, 0);
		return SPointD{v.x, v.y};
	}
	// Stopping short of the last waypoint keeps i + 1 a valid index: with 3 waypoints, s = 2
	// becomes 1.9999 and i is 1.
	const float fMax = float(count - 1) - PARAM_EDGE;
	if (!(s > 0.0f))
		s = 0.0f; // also a NaN
	if (s > fMax)
		s = fMax;
	const UI32 i = SatFromReal<UI32>(s);
	const float f = s - float(i);
	const ISimSquadWaypoint* pW0 = path.GetWaypoint(i);
	const ISimSquadWaypoint* pW1 = path.GetWaypoint(i + 1);
	const Vec2f p0 = pW0 ? pW0->GetLocation() : Vec2f(0, 0);
	const Vec2f p1 = pW1 ? pW1->GetLocation() : Vec2f(0, 0);
	const Vec2f a = pW0 ? pW0->GetPrev() : Vec2f(0, 0);
	const Vec2f b = pW1 ? pW1->GetNext() : Vec2f(0, 0);
	return Hermite(p0, (p1 - a) * 0.5f, p1, (b - p0) * 0.5f, f);
}

Vec2f CSimSquadPath::SplinePoint(Real32 s) const {
	const SPointD p = SplinePointD(*this, s);
	return Vec2f(float(p.x), float(p.y));
}

bool CSimSquadPath::AdvanceByDistance(Real32& s, Real32 d) const {
	const float fLast = float(GetWaypointCount()) - 1.0f;
	// The negated test makes a NaN count as outside too.
	if (!(s >= 0.0f && float(s) <= fLast))
		return true;
	const SPointD p0 = SplinePointD(*this, s);
	const float fDist = d;
	const float fTol = std::fabs(fDist) * 0.05f;
	float u = 0.0f;
	if (std::fabs(fDist) > fTol) {
		// The step doubles until it overshoots or leaves the route, then turns back at half size.
		// On a straight 200-unit segment with d = 10, u = 0.1 covers 20, so the step becomes -0.05
		// and u = 0.05 covers 10.
		float r = fDist > 0.0f ? 0.05f : -0.05f;
		bool bBracketed = false;
		double e = fDist;
		do {
			if (s + u < 0.0f || s + u > fLast || (e < 0.0f) != (r < 0.0f)) {
				bBracketed = true;
				r = -r * 0.5f;
			} else {
				r = bBracketed ? r * 0.5 : r * 2.0f;
			}
			// Near the route's end the distance may be out of reach: the search then stops where
			// it stands, which may be just past fLast, and the next call returns true.
			if (std::fabs(r) < 0.0001f)
				break;
			u += r;
			const SPointD p = SplinePointD(*this, s + u);
			const double dx = p.x - p0.x;
			const double dy = p.y - p0.y;
			e = fDist - (u < 0.0f ? -1.0 : 1.0) * std::sqrt(dx * dx + dy * dy);
		} while (std::fabs(e) > fTol);
	}
	s = float(s + u);
	return false;
}

void CSimSquadPath::Build() {
	const UI32 count = GetWaypointCount();
	if (count <= 1)
		return;
	for (UI32 i = 0; i < count; ++i) {
		ISimSquadWaypoint* pWp = GetWaypoint(i);
		if (!pWp)
			continue;
		const Vec2f c = WaypointLocation(I32(i) - 1);
		const Vec2f e = pWp->GetLocation();
		const Vec2f n = WaypointLocation(I32(i) + 1);
		const float g = PathLength(n - e);
		const float h = PathLength(e - c);
		// Each control point lies toward its neighbour but at the other segment's length, so the
		// curve keeps its direction through the waypoint. For c = (0, 0), e = (10, 0), n = (10,
		// 40), vPrev is (-30, 0) and vNext (10, 10); the tangents are (5, 5) arriving and (20, 20)
		// leaving.
		const Vec2f vNext = g > 0.0001f ? e + (n - e) * (h / g) : n;
		const Vec2f vPrev = h > 0.0001f ? e - (e - c) * (g / h) : c;
		static_cast<CSimSquadWaypoint*>(pWp)->SetControlPoints(vPrev, vNext);
	}
	// Cleared before the map check, so without a world map no outdated samples remain.
	m_aSamples.RemoveAll();
	CSimulation* pSim = GetOperativeSimulation();
	if (!pSim || !pSim->GetWorldMap())
		return;
	float s = 0.0f;
	for (;;) {
		SSquadPathSample sample;
		sample.vMap = SplinePoint(s);
		sample.vWorld = CGameWorldMap::MapToWorld(sample.vMap, squadpath::SAMPLE_HEIGHT);
		sample.vSide = Vec3f(0, 0, 0);
		sample.fParam = s;
		if (!m_aSamples.Add(sample) || m_aSamples.GetCount() >= MAX_SAMPLES)
			break;
		if (AdvanceByDistance(s, squadpath::SAMPLE_STEP))
			break;
	}
	const UI32 n = m_aSamples.GetCount();
	if (n < 2)
		return;
	// A second pass, since a sample's direction needs both neighbours; an end sample stands in for
	// its missing one.
	for (UI32 k = 0; k < n; ++k) {
		const Vec3f& a = m_aSamples[k > 0 ? k - 1 : 0].vWorld;
		const Vec3f& b = m_aSamples[k + 1 < n ? k + 1 : n - 1].vWorld;
		const Vec3f d = b - a;
		const float fLenSq = d.x * d.x + d.y * d.y + d.z * d.z;
		if (fLenSq > 0.0001f) {
			const float fLen = std::sqrt(fLenSq);
			// For a level d = (3, 0, 4) the side is (0.8, 0, -0.6), at right angles to it.
			m_aSamples[k].vSide = Vec3f(d.z / fLen, d.y / fLen, -d.x / fLen);
		} else {
			m_aSamples[k].vSide = Vec3f(0, 0, 0);
		}
	}
}

bool CSimSquadPath::Advance(Real32& t, Real32 fDistance) const {
	const float fCount = float(m_aSamples.GetCount());
	if (fDistance == 0.0f || std::isnan(fDistance) || !std::isfinite(t))
		return !(t >= 0.0f && t <= fCount - 1.0f);
	const float fStep = squadpath::SAMPLE_STEP;
	// No move goes further than past either end of the samples: an infinite
	// or huge distance would otherwise never finish the step loop.
	const float fLimit = (fCount + 1.0f) * fStep;
	float i = std::trunc(t);
	float f = t - i;
	// From t = 2.3 a move of 12 spends 7 units reaching 3 and 5 in the next step, giving t = 3.5.
	if (fDistance > 0.0f) {
		float c = fDistance < fLimit ? fDistance : fLimit;
		float d = f * fStep;
		for (;;) {
			const float rest = fStep - d;
			if (rest > c) {
				f = (c + d) / fStep;
				break;
			}
			i += 1.0f;
			c -= rest;
			d = 0.0f;
			if (c <= 0.0f) {
				f = 0.0f;
				break;
			}
		}
	} else {
		float c = -fDistance < fLimit ? -fDistance : fLimit;
		for (;;) {
			const float back = f * fStep;
			if (back > c) {
				f -= c / fStep;
				break;
			}
			i -= 1.0f;
			c -= back;
			// Just under 1, so i stays the whole part of t; from t = 2.3 a move of -5 gives
			// 1.7999.
			f = 0.9999f;
			if (c <= 0.0f)
				break;
		}
	}
	t = i + f;
	return t < 0.0f || t > fCount - 1.0f;
}

Vec2f CSimSquadPath::PositionAt(Real32 t) const {
	const UI32 n = m_aSamples.GetCount();
	if (n == 0)
		return Vec2f(0, 0);
	if (n == 1)
		return m_aSamples[0].vMap;
	// Keeps k + 1 within the samples: with 5 of them, t = 9 reads as 3.9999.
	const float fMax = float(n - 1) - PARAM_EDGE;
	if (!(t > 0.0f))
		t = 0.0f;
	if (t > fMax)
		t = fMax;
	const UI32 k = SatFromReal<UI32>(t);
	const float f = t - float(k);
	const Vec2f& a = m_aSamples[k].vMap;
	const Vec2f& b = m_aSamples[k + 1].vMap;
	return a + (b - a) * f;
}

} // namespace vorn
