/*
 * SimWorldMapSource.h: CSimWorldMapSource, the campaign's answer to the
 * world map's questions (IWorldMapSource). The simulation owns one and
 * installs it on the map it is told of (OnWorldMapCreated); it takes it off
 * again when it is told of another map or when it goes. Main thread only.
 */
#pragma once

#include "game/world/worldmap/WorldMapSource.h"

namespace vorn {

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

private:
	ISimulation& m_Sim;
};

} // namespace vorn
