/*
 * GameTriggers.h: CGameTriggers, the level's trigger container. It binds the
 * level node whose children are the triggers; what a trigger does when a
 * body enters it comes with the triggers themselves. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CGameTriggers : public CRefObject {
public:
	// Null unbinds.
	void SetSource(const DBRef& items) { m_Items = items; }
	const DBRef& GetSource() const { return m_Items; }

private:
	DBRef m_Items;
};

} // namespace vorn
