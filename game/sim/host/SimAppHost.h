/*
 * SimAppHost.h: ISimAppHost, what the campaign simulation asks of the game
 * application that owns it: the application's database (every definition
 * path is resolved on it), the save's mission hand-over node, the save
 * entry point and the campaign's stage navigation. The
 * application installs itself while it lives; tests install their own.
 * Without a host the simulation works on its console's database and has no
 * hand-over node. The host is not owned. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CDatabase;

class ISimAppHost {
public:
	virtual ~ISimAppHost() {}
	// The one database of the game.
	virtual CDatabase* GetDatabase() = 0;
	// The child "scenario" of the save's campaign node, created when
	// missing; null when no campaign node exists.
	virtual DBRef GetScenarioNode() = 0;
	// Saves the game (the application's save points); the answer is only
	// informative and callers ignore it. A host that keeps no saves answers 0.
	virtual I32 SaveGame() { return 0; }
	// Continues the bound campaign in the stage its state names (the intro
	// or outro cutscene, the world map, the mission, the base camp).
	virtual void ResumeCampaign() {}
	// Marks the campaign as having reached its end.
	virtual void SetCampaignEnded(bool) {}
	// Starts the stage of that name (the quick start's jumps).
	virtual void GoToStage(const String&) {}
	// True on a platform without presentation, where a mission is entered
	// by its stage name rather than through the campaign's own resume.
	virtual bool IsHeadless() const { return false; }
	// Whether the save holds a campaign the resume can continue; a bare
	// stage jump binds the simulation to a scratch campaign it cannot.
	virtual bool HasSavedCampaign() const { return true; }
};

// Null uninstalls.
void SetSimAppHost(ISimAppHost* pHost);
ISimAppHost* GetSimAppHost();

} // namespace vorn
