/*
 * ScenarioItem.h: mission items, placed entities of a kind of their own
 * with no behaviour beyond a mission entity's: CScenarioItemDef
 * ("scenario_item_def") and CScenarioItem ("scenario_item"). Level data
 * marks items with them; nothing in the mission treats them specially.
 */
#pragma once

#include "game/scenario/ScenarioUnit.h"

namespace vorn {

// "dITE".
class CScenarioItemDef : public CScenarioEntityDef {
	VORN_DECLARE_DBNODE(CScenarioItemDef)
public:
	CScenarioItemDef();
	~CScenarioItemDef() override;
};

// "sITE".
class CScenarioItem : public CScenarioEntity {
	VORN_DECLARE_DBNODE(CScenarioItem)
public:
	CScenarioItem();
	~CScenarioItem() override;
};

} // namespace vorn
