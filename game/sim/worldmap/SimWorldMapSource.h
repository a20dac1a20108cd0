/*
 * SimWorldMapSource.h: CSimWorldMapSource, the campaign's answer to the
 * world map's questions (IWorldMapSource). The simulation owns one and
 * installs it on the map it is told of (OnWorldMapCreated); it takes it off
 * again when it is told of another map or when it goes. Main thread only.
 */
#pragma once

#include "game/world/worldmap/WorldMapSource.h"

namespace vorn {

class ISimSquadPath;
class ISimulation;

class CSimWorldMapSource : public IWorldMapSource {
public:
	explicit CSimWorldMapSource(ISimulation& sim) : m_Sim(sim) {}
	// A point of interest of that name, else a drop point.
	bool FindDestination(const String& name, SWorldMapPlace& out) override;
	// The simulation's state.
	I32 GetState() const override;
	bool FindZone(const String& name, SWorldMapZone& out) override;
	UI32 GetSquadStrength() const override;
	void SpawnMapMarkers() override;
	void GetPointsOfInterest(TArray<SWorldMapEvent>& out) override;
	void GetDropPoints(TArray<SWorldMapEvent>& out) override;
	SWorldMapSquad GetSquad() const override;
	// The squad's path over its samples (the route's waypoints for the map).
	const IWorldMapRoute* GetRoute() const override;
	UI32 GetSquadItemCount(const String& item) const override;
	bool FindItemIcon(const String& item, String& outIcon) override;

private:
	// The squad's path as the map reads it; re-pointed on every GetRoute.
	class CRoute : public IWorldMapRoute {
	public:
		const ISimSquadPath* m_pPath = nullptr;
		Vec2f GetDestination() const override;
		UI32 GetWaypointCount() const override;
		SWorldMapWaypoint GetWaypoint(UI32 index) const override;
		bool Advance(float& t, float fDistance) const override;
		Vec2f GetPointAt(float t) const override;
	};

	ISimulation& m_Sim;
	mutable CRoute m_Route;
};

} // namespace vorn
