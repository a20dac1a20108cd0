/*
 * Registers the map zone and map biome node classes and binds their keys to members, with defaults
 * that leave camping and evacuation allowed unless the data says otherwise.
 */
#include "game/sim/content/SimMapZone.h"

namespace vorn {

VORN_DEFINE_SIMNODE(CSimMapZone, CDBNode, "sMZo", "sim_MapZone");
VORN_DEFINE_SIMNODE(CSimMapBiome, CDBNode, "sMBi", "sim_MapBiome");

CSimMapZone::CSimMapZone()
	: m_uiSeverity(1), m_uiMinSeverity(1), m_uiMaxSeverity(1), m_bAllowCamp(true), m_bAllowEvac(true) {
	// A zone that sets none of the three severity keys reads 1 for each, the same value the
	// initialisers give.
	SimBindKey(*this, "min_severity", 1u, &m_uiMinSeverity);
	SimBindKey(*this, "max_severity", 1u, &m_uiMaxSeverity);
	SimBindKey(*this, "severity", 1u, &m_uiSeverity);
	SimBindKey(*this, "title", "", &m_strTitle);
	SimBindKey(*this, "description", "", &m_strDescription);
	SimBindKey(*this, "allow_evac", true, &m_bAllowEvac);
	SimBindKey(*this, "allow_camp", true, &m_bAllowCamp);
}

CSimMapBiome::CSimMapBiome() : m_bAllowCamp(true), m_bAllowEvac(true) {
	SimBindKey(*this, "title", "", &m_strTitle);
	SimBindKey(*this, "description", "", &m_strDescription);
	SimBindKey(*this, "allow_evac", true, &m_bAllowEvac);
	SimBindKey(*this, "allow_camp", true, &m_bAllowCamp);
	SimBindKey(*this, "box_card_bg", "", &m_strCardBackground);
}

} // namespace vorn
