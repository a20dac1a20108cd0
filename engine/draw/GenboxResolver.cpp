/*
 * Answers a box name from the resolver's own collection or the default one.
 */
#include "engine/draw/GenboxResolver.h"

#include "engine/draw/Genbox.h"

namespace vorn {

TSmartPtr<CRefObject> CGenboxResolver::FindBox(const char* name) {
	CGenboxCollection* pCollection = m_pCollection ? m_pCollection : GetDefaultGenboxCollection();
	if (!pCollection || !name)
		return nullptr;
	// Find's temporary holds its count until the returned pointer has one.
	return TSmartPtr<CRefObject>(pCollection->Find(name).Get());
}

} // namespace vorn
