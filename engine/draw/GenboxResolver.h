/*
 * GenboxResolver.h: the box resolver (engine/db) over an atlas box
 * collection, through which the database's box nodes find their boxes. The
 * application installs one over its collection; tests install their own.
 * The collection is not owned. Main thread only.
 */
#pragma once

#include "engine/db/DBResourceLoaders.h"

namespace vorn {

class CGenboxCollection;

class CGenboxResolver : public IDBBoxResolver {
public:
	// Null: the default collection of the moment (Genbox.h).
	explicit CGenboxResolver(CGenboxCollection* pCollection = nullptr) : m_pCollection(pCollection) {}

	TSmartPtr<CRefObject> FindBox(const char* name) override;

private:
	CGenboxCollection* m_pCollection;
};

} // namespace vorn
