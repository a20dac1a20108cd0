/*
 * Registers the two item types with the database under their type codes and names; neither class
 * adds state or behaviour here.
 */
#include "game/scenario/ScenarioItem.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioItemDef, CScenarioEntityDef, FourCC("dITE"), 0, 0, "scenario_item_def");
VORN_DEFINE_SERIALIZABLE(CScenarioItem, CScenarioEntity, FourCC("sITE"), 0, 0, "scenario_item");

CScenarioItemDef::CScenarioItemDef() {}

CScenarioItemDef::~CScenarioItemDef() {}

CScenarioItem::CScenarioItem() {}

CScenarioItem::~CScenarioItem() {}

} // namespace vorn
