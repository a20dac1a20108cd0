/*
 * Checks ids and finds children by name or index, testing their class before a node is handed out.
 * Both searches go through AsNode, which turns a parent that is null or no node into null, and
 * both answer a failure with null, so the result of one can be the parent of the next without a
 * test in between.
 */
#include "game/sim/SimLookup.h"

#include "engine/db/DBNode.h"

namespace vorn {

bool IsValidSimId(const char* id) {
	if (!id || !*id)
		return false;
	for (const char* p = id; *p; ++p)
		if (*p == '.')
			return false;
	return true;
}

bool IsValidSimId(const String& id) { return IsValidSimId(id.GetText()); }

bool IsPlainStageName(const String& name) {
	// The loop below would let an empty name through.
	if (name.IsEmpty())
		return false;
	for (I32 i = 0; i < name.GetLength(); ++i) {
		const char c = name[i];
		const bool bPlain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
		if (!bPlain)
			return false;
	}
	return true;
}

static const CDBNode* AsNode(const CMetaData* pParent) {
	if (!pParent || !IsKindOf(pParent, &CDBNode::s_ClassDesc))
		return nullptr;
	return static_cast<const CDBNode*>(pParent);
}

CDBNode* FindSimChild(const CMetaData* pParent, const char* id, const SClassDesc* pDesc) {
	const CDBNode* pNode = AsNode(pParent);
	if (!pNode || !pDesc || !IsValidSimId(id))
		return nullptr;
	// The node's own search is child-only; ".." is handled by references alone.
	CDBNode* pChild = pNode->FindChildByName(id);
	if (!pChild || !IsKindOf(pChild, pDesc))
		return nullptr;
	return pChild;
}

CDBNode* GetSimChildAt(const CMetaData* pParent, I32 index, const SClassDesc* pDesc) {
	const CDBNode* pNode = AsNode(pParent);
	// A negative index must be refused before the cast, where -1 would become 4294967295.
	if (!pNode || !pDesc || index < 0 || UI32(index) >= pNode->GetNumChildren())
		return nullptr;
	CDBNode* pChild = pNode->GetChildAt(UI32(index));
	if (!pChild || !IsKindOf(pChild, pDesc))
		return nullptr;
	return pChild;
}

} // namespace vorn
