/*
 * GameDecors.h: CGameDecorContainer, the level's decor container. It binds
 * the level node whose children are the decors; their models come with the
 * world's presentation. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CGameDecorContainer : public CRefObject {
public:
	// Null unbinds.
	void SetRoot(const DBRef& items) { m_Items = items; }
	const DBRef& GetRoot() const { return m_Items; }

private:
	DBRef m_Items;
};

} // namespace vorn
