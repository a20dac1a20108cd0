/*
 * SimSquadPath.h: the squad's planned route on the world map, the child
 * "path" of the squad: CSimSquadPath ("sim_SquadPath") with its destination,
 * the distance travelled since the last travel event and its ordered
 * CSimSquadWaypoint ("sim_SquadWaypoint") children under "waypoints".
 * Route planning fills the waypoints and calls Build, which lays a spline
 * through them and samples it about every 10 map units; travel moves a
 * route parameter over the samples. The samples live in memory only: after
 * a load they are empty until Build runs again. Waypoints and paths are
 * owned by the squad node; pointers handed out hold no count. Main thread
 * only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Vector.h"
#include "game/sim/SimNode.h"

namespace vorn {

class ISimSquadWaypoint {
public:
	virtual Vec2f GetLocation() const = 0;
	// Control points toward the previous and the next waypoint.
	virtual Vec2f GetPrev() const = 0;
	virtual Vec2f GetNext() const = 0;

protected:
	~ISimSquadWaypoint() {}
};

class CSimSquadWaypoint : public ISimSquadWaypoint, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimSquadWaypoint)
public:
	CSimSquadWaypoint();

	Vec2f GetLocation() const override { return m_vLocation; }
	Vec2f GetPrev() const override { return m_vPrev; }
	Vec2f GetNext() const override { return m_vNext; }

	void SetLocation(const Vec2f& v) { m_vLocation = v; }
	void SetControlPoints(const Vec2f& vPrev, const Vec2f& vNext) {
		m_vPrev = vPrev;
		m_vNext = vNext;
	}

private:
	Vec2f m_vLocation;
	Vec2f m_vNext;
	Vec2f m_vPrev;
};

class CSimEvent;

namespace squadpath {

// Every sample step counts as this many map units whatever its true length.
inline constexpr float SAMPLE_STEP = 10.0f;
// Height of the samples' world positions.
inline constexpr float SAMPLE_HEIGHT = 0.1f;
// A destination site lies within this many map units of the destination.
inline constexpr float SITE_RADIUS = 10.0f;

} // namespace squadpath

// One point of the sampled route.
struct SSquadPathSample {
	Vec2f vMap;
	Vec3f vWorld;
	// Unit vector across the route; (0, 0, 0) where the neighbourhood is degenerate.
	Vec3f vSide;
	float fParam;
};

class ISimSquadPath {
public:
	// (0, 0): no destination.
	virtual Vec2f GetDestination() const = 0;
	// The point of interest, else a strictly nearer drop point, less than 10
	// map units from the destination; null without a destination.
	virtual CSimEvent* GetDestinationSite() const = 0;
	virtual UI32 GetWaypointCount() const = 0;
	// Null when missing or not a waypoint.
	virtual ISimSquadWaypoint* GetWaypoint(UI32 index) const = 0;
	virtual UI32 GetSampleCount() const = 0;
	// The sample at min(index, count - 1); ask only when the count is above 0.
	virtual const SSquadPathSample& GetSample(UI32 index) const = 0;
	// Moves the route parameter by a distance in map units (backward when
	// negative); true when it has left the route.
	virtual bool Advance(Real32& t, Real32 fDistance) const = 0;
	virtual Vec2f PositionAt(Real32 t) const = 0;

protected:
	~ISimSquadPath() {}
};

class CSimSquadPath : public ISimSquadPath, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimSquadPath)
public:
	CSimSquadPath();

	Vec2f GetDestination() const override { return m_vDestination; }
	CSimEvent* GetDestinationSite() const override;
	UI32 GetWaypointCount() const override;
	ISimSquadWaypoint* GetWaypoint(UI32 index) const override;
	UI32 GetSampleCount() const override { return m_aSamples.GetCount(); }
	const SSquadPathSample& GetSample(UI32 index) const override;
	bool Advance(Real32& t, Real32 fDistance) const override;
	Vec2f PositionAt(Real32 t) const override;

	// Map units since the last travel event.
	Real GetTravelled() const { return m_fTravelled; }

	// Sets the waypoints' control points and, with a world map, resamples
	// the route. Fewer than two waypoints change nothing.
	void Build();
	// The spline point at spline parameter s (waypoint index plus fraction).
	Vec2f SplinePoint(Real32 s) const;
	// Moves s so that the straight distance between the old and the new
	// spline point is d within 5 %; true (s unchanged) when s already lies
	// outside the route.
	bool AdvanceByDistance(Real32& s, Real32 d) const;
	// The waypoint's location, extrapolated outside the list.
	Vec2f WaypointLocation(I32 index) const;

private:
	Vec2f m_vDestination;
	Real m_fTravelled;
	TArray<SSquadPathSample> m_aSamples;
};

} // namespace vorn
