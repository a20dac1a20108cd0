/*
 * SimItem.h: item kinds, the consumables and gear a squad buys when it is
 * outfitted: definition nodes "sim_Item" under "/game.sim.world_map.items".
 * The squad keeps its own unit counts and asks the definition for the price,
 * units per purchase, holding limit and weight. The price may follow the
 * severity of the current deployment's zone (asked of the content host).
 * Definitions are read-only and owned by the database. Main thread only.
 */
#pragma once

#include "game/sim/SimNode.h"

namespace vorn {

class ISimItem {
public:
	// The node name.
	virtual const String& GetId() const = 0;
	// The "name" text key. Not GetName: that is the node's own name.
	virtual const String& GetItemName() const = 0;
	virtual const String& GetDescription() const = 0;
	// Funds paid for one purchase.
	virtual UI32 GetCost() const = 0;
	// Units one purchase adds.
	virtual UI32 GetCount() const = 0;
	// Most units one squad may hold; 0 means no limit.
	virtual UI32 GetMaxCount() const = 0;
	virtual const String& GetIcon() const = 0;
	virtual const String& GetRequiredIcon() const = 0;
	// Played when a unit is used up.
	virtual const String& GetConsumeSound() const = 0;
	virtual UI32 GetWeight() const = 0;
	// Both the settings' "item_cost_from_severity" and the item's
	// "cost_from_severity" are set.
	virtual bool IsCostFromSeverity() const = 0;

protected:
	~ISimItem() {}
};

// "sItm" "sim_Item".
class CSimItem : public ISimItem, public CDBNode {
	VORN_DECLARE_SIMNODE(CSimItem)

public:
	CSimItem();

	const String& GetId() const override { return GetName(); }
	const String& GetItemName() const override { return m_strName; }
	const String& GetDescription() const override { return m_strDescription; }
	// "cost1", or with the price following severity the parameter "cost" + the
	// deployment's severity, "cost1" when the node has none of that name.
	UI32 GetCost() const override;
	UI32 GetCount() const override { return m_uiCount; }
	UI32 GetMaxCount() const override { return m_uiMaxCount; }
	const String& GetIcon() const override { return m_strIcon; }
	const String& GetRequiredIcon() const override { return m_strRequiredIcon; }
	const String& GetConsumeSound() const override { return m_strConsumeSound; }
	UI32 GetWeight() const override { return m_uiWeight; }
	bool IsCostFromSeverity() const override;

private:
	String m_strName;
	String m_strDescription;
	bool m_bCostFromSeverity;
	UI32 m_auiCost[5];
	UI32 m_uiCount;
	UI32 m_uiMaxCount;
	String m_strIcon;
	String m_strRequiredIcon;
	String m_strConsumeSound;
	UI32 m_uiWeight;
};

} // namespace vorn
