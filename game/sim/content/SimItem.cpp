/*
 * Binds the parameters of an item definition and works out its price. GetCost asks
 * IsCostFromSeverity first, which needs both the simulation setting and the item's own flag; if
 * either is off, the price is "cost1". Otherwise the deployment's severity from the content host
 * selects the price parameter by name.
 */
#include "game/sim/content/SimItem.h"

#include "game/sim/content/SimContentHost.h"

#include <cstdio>

namespace vorn {

VORN_DEFINE_SIMNODE(CSimItem, CDBNode, "sItm", "sim_Item");

CSimItem::CSimItem()
	: m_bCostFromSeverity(false), m_auiCost{0, 0, 0, 0, 0}, m_uiCount(0), m_uiMaxCount(0), m_uiWeight(0) {
	SimBindKey(*this, "name", "invalid", &m_strName);
	SimBindKey(*this, "description", "-", &m_strDescription);
	SimBindKey(*this, "cost_from_severity", false, &m_bCostFromSeverity);
	SimBindKey(*this, "cost1", 0u, &m_auiCost[0]);
	SimBindKey(*this, "cost2", 0u, &m_auiCost[1]);
	SimBindKey(*this, "cost3", 0u, &m_auiCost[2]);
	SimBindKey(*this, "cost4", 0u, &m_auiCost[3]);
	SimBindKey(*this, "cost5", 0u, &m_auiCost[4]);
	SimBindKey(*this, "count", 0u, &m_uiCount);
	SimBindKey(*this, "max_count", 0u, &m_uiMaxCount);
	SimBindKey(*this, "icon", "", &m_strIcon);
	SimBindKey(*this, "required_icon", "", &m_strRequiredIcon);
	SimBindKey(*this, "snd_consume", "", &m_strConsumeSound);
	SimBindKey(*this, "weight", 0u, &m_uiWeight);
}

bool CSimItem::IsCostFromSeverity() const {
	const DBConstRef settings = SimSettings();
	const CMetaData* pSettings = settings.Get();
	// With no settings node this is false, so the item keeps its flat price.
	return pSettings && pSettings->GetBool("item_cost_from_severity", false) && m_bCostFromSeverity;
}

UI32 CSimItem::GetCost() const {
	if (!IsCostFromSeverity())
		return m_auiCost[0];
	// Severity 3 builds the key "cost3", the parameter bound to m_auiCost[2].
	String key("cost");
	char digits[16];
	snprintf(digits, sizeof(digits), "%u", SimDeploySeverity());
	key.Append(digits);
	// Severity 0 or above 5 names no parameter of the node: "cost1".
	const SMetaValue* pValue = FindConst(key);
	return pValue ? pValue->ToUInt() : m_auiCost[0];
}

} // namespace vorn
