/*
 * GameWorldScenario.h: CGameWorldScenario, the world of a mission. It binds
 * the level to the mission's records under the campaign's scenario node:
 * the parameters "in_state", the results "out_state" and the live mission
 * "run_state", each made when missing. A finished mission's results and a
 * running mission's run state survive a new world; anything else starts
 * fresh. The mission itself (its layout, entities, fog and camera) arrives
 * with the missions. The SCENARIO state makes one per entry and releases it
 * when left. Main thread only.
 */
#pragma once

#include "engine/db/DBRef.h"
#include "game/scenario/ScenarioState.h"
#include "game/world/GameWorld.h"

namespace vorn {

class CGameWorldScenario : public CGameWorld {
	VORN_DECLARE_CLASS()
public:
	// The campaign's scenario node.
	explicit CGameWorldScenario(const DBRef& scenario);
	~CGameWorldScenario() override;

	// False without a scenario node, when a record is of another kind, or
	// when the level cannot be set up.
	bool Init(const DBRef& level) override;

	// "state": 0 prepared, 1 running, 2 over; missing reads 0.
	UI32 GetState() const { return m_Scenario.GetUI32("state", 0); }
	const DBRef& GetScenarioNode() const { return m_Scenario; }
	CScenarioIOState* GetInState() const { return m_spInState; }
	CScenarioIOState* GetOutState() const { return m_spOutState; }
	CScenarioRunState* GetRunState() const { return m_spRunState; }

private:
	DBRef m_Scenario;
	TSmartPtr<CScenarioIOState> m_spInState;
	TSmartPtr<CScenarioRunState> m_spRunState;
	TSmartPtr<CScenarioIOState> m_spOutState;
};

} // namespace vorn
