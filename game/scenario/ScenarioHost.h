/*
 * ScenarioHost.h: IScenarioHost, the one way a mission reaches the campaign
 * and the application around it: the save's scenario node (where the mission
 * records live), the player profile (its "mutants_killed") and the
 * achievement tracker, and the campaign operatives behind the squad. The
 * application installs itself while it lives;
 * tests install their own. Without a host every answer is neutral: no
 * node, no tracker. The host is not owned. Main thread only.
 */
#pragma once

#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"

namespace vorn {

class IAchievement;
class IScenarioCampaignOperative;

class IScenarioHost {
public:
	virtual ~IScenarioHost() {}
	// The save's campaign child "scenario"; null without a campaign.
	virtual DBRef GetScenarioNode() { return DBRef(); }
	// The player profile node; null without one.
	virtual DBRef GetProfileNode() { return DBRef(); }
	// The achievement tracker; null without one.
	virtual IAchievement* GetAchievement() { return nullptr; }
	// The campaign operative of this name in the barracks; null without one.
	// Not owned and not kept: ask again each frame.
	virtual IScenarioCampaignOperative* FindCampaignOperative(const String& name) {
		(void)name;
		return nullptr;
	}
	// The campaign's reward balance row for a mission severity (its "cash",
	// "bio", "data" and "tech" percentages); null without one.
	virtual DBConstRef GetRewardBalance(UI32 severity) {
		(void)severity;
		return DBConstRef();
	}
	// The node's "biological_samples", "research_documents",
	// "experimental_technology" and "funds", in that order; with a row, each
	// non-zero amount becomes max(1, amount x percent / 100) as the
	// campaign scales rewards.
	virtual void ReadResources(const DBConstRef& node, const DBConstRef& row, I32 out[4]);
	// The campaign's title-and-description entry of that name ("title",
	// "text", "icon"); null without one.
	virtual DBRef MakeTitleDescriptionRef(const String& name) {
		(void)name;
		return DBRef();
	}
};

// Null uninstalls.
void SetScenarioHost(IScenarioHost* pHost);
IScenarioHost* GetScenarioHost();

} // namespace vorn
