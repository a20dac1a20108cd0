/*
 * ScenarioAbility.h: CScenarioAbility ("scenario_ability"), the definition of
 * a mission ability, a child of "/game.ability" shared by every unit that
 * has it. For now it is the record the campaign reads: how the ability is
 * triggered ("usage") and its uses per mission ("charges", 0 unlimited).
 * Definitions are content and never change while a mission runs.
 * Register the node kinds of this folder with RegisterScenarioNodeKinds before
 * loading definitions that hold them. Main thread only.
 */
#pragma once

#include "engine/db/DBNode.h"

namespace vorn {

class CDatabase;

class CScenarioAbility : public CDBNode {
	VORN_DECLARE_DBNODE(CScenarioAbility)
public:
	CScenarioAbility();

	UI32 GetUsage() const { return m_uiUsage; }
	UI32 GetCharges() const { return m_uiCharges; }

private:
	UI32 m_uiUsage;
	UI32 m_uiCharges;
};

// Registers the node kinds of the missions with the database.
void RegisterScenarioNodeKinds(CDatabase& db);

} // namespace vorn
