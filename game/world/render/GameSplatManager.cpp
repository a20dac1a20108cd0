#include "game/world/render/GameSplatManager.h"

namespace vorn {

bool CGameSplatManager::Setup(const DBRef& config) {
	Clear();
	m_Config = config;
	m_List = config.FindChild("list");
	m_Auto = config.FindChild("auto");
	return true;
}

void CGameSplatManager::Clear() { m_Config = m_List = m_Auto = DBRef(); }

} // namespace vorn
