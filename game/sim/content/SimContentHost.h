/*
 * SimContentHost.h: what the content records (decks, items, factions, event
 * data) ask of the campaign simulation that owns the campaign state: the
 * deck discards node, the deployment's severity, the settings, the faction
 * definitions and explore mode. The simulation installs itself (or an
 * adapter) as the one host; tests install a fake.
 * Without a host every answer is its neutral value: no discards node,
 * severity 1, no settings (every key reads its default), no faction
 * definitions, not in explore mode. The host is not owned. Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"

namespace vorn {

class ISimContentHost {
public:
	virtual ~ISimContentHost() {}

	// The campaign state's "deck_discards" node, created when missing.
	virtual DBRef GetDeckDiscards() = 0;
	// The severity of the zone at the drop point named by the state's
	// "deploy_dp"; 1 when there is no such drop point or zone.
	virtual UI32 GetDeploySeverity() = 0;
	// The simulation settings node, read by key.
	virtual DBConstRef GetSettings() = 0;
	// "/game.sim.basecamp.factions".
	virtual DBConstRef GetFactionDefs() = 0;
	// Whether the campaign is in exploration mode (the current story
	// phase's "is_explore").
	virtual bool IsExplore() = 0;
};

// Null uninstalls.
void SetSimContentHost(ISimContentHost* pHost);
ISimContentHost* GetSimContentHost();

// The neutral answers above when no host is installed.
DBRef SimDeckDiscards();
UI32 SimDeploySeverity();
DBConstRef SimSettings();
DBConstRef SimFactionDefs();
bool SimIsExplore();

} // namespace vorn
