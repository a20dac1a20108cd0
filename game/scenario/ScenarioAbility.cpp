#include "game/scenario/ScenarioAbility.h"

#include "engine/db/Database.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioAbility, CDBNode, FourCC("dSAB"), 0, 0, "scenario_ability");

CScenarioAbility::CScenarioAbility() {
	SetUInt("usage", 0, &m_uiUsage);
	SetUInt("charges", 0, &m_uiCharges);
}

void RegisterScenarioNodeKinds(CDatabase& db) {
	// The application registers the mission records ahead of the campaign's,
	// which register them again for their own users.
	if (db.GetObjectFactory().FindCreator(CScenarioAbility::s_Creator.GetClassId()) == &CScenarioAbility::s_Creator)
		return;
	RegisterScenarioStateKinds(db);
	RegisterScenarioUnitKinds(db);
	db.RegisterCreator(&CScenarioAbility::s_Creator);
	RegisterDBNodeTypeName(CScenarioAbility::s_Creator.GetTypeName());
}

} // namespace vorn
