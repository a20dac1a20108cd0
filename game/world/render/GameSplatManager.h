/*
 * GameSplatManager.h: CGameSplatManager, the game's splat manager. The
 * application makes one with itself and sets it up from the splat
 * configuration ("/game" "splat": its "list" and its automatic rules
 * "auto") once the database has loaded; the table of splat codes the
 * configuration fills arrives with the ground's splats. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CGameSplatManager : public CRefObject {
public:
	// Keeps the configuration and its "list" and "auto" children (null when
	// missing); true.
	bool Setup(const DBRef& config);
	// Drops the configuration.
	void Clear();
	const DBRef& GetConfig() const { return m_Config; }
	const DBRef& GetList() const { return m_List; }
	const DBRef& GetAuto() const { return m_Auto; }

private:
	DBRef m_Config;
	DBRef m_List;
	DBRef m_Auto;
};

} // namespace vorn
