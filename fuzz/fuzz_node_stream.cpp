// Node streams from untrusted bytes (saves, network messages): the input is
// read as a whole node stream, on its own and into an existing node.
// Whatever WriteNode reports as written must read back equal (names,
// parameters and persistent children, all the way down); the read nesting
// must come back to 0 and no template in the data may add a node type.
// Level locators and paths read as their own kinds: every instance read
// answers finite angles, a locator's legacy cell keys convert on a copy, and
// every container re-syncs its items with their definitions.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "fuzz/FuzzHelpers.h"
#include "game/ui/UIDefNodes.h"
#include "game/world/level/GameLocator.h"
#include "game/world/level/GamePaths.h"

#include <cmath>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

using namespace vorn;

namespace {

// The written tree against the one read back: the persistent children only,
// as Write leaves the others out.
bool SameTree(const CDBNode* pWritten, const CDBNode* pRead) {
	std::vector<std::pair<const CDBNode*, const CDBNode*>> open{{pWritten, pRead}};
	while (!open.empty()) {
		const auto [a, b] = open.back();
		open.pop_back();
		if (!(a->GetName() == b->GetName()) || !fuzz::SameParameters(*a, *b))
			return false;
		UI32 j = 0;
		for (UI32 i = 0; i < a->GetNumChildren(); ++i) {
			const CDBNode* pChild = a->GetChildAt(i);
			if (!pChild->IsPersistent())
				continue;
			if (j >= b->GetNumChildren())
				return false;
			open.push_back({pChild, b->GetChildAt(j++)});
		}
		if (j != b->GetNumChildren())
			return false;
	}
	return true;
}

bool IsFinite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Angles, legacy conversion and re-syncing over the instances of a tree.
void ExerciseInstances(CDBNode* pRoot) {
	std::vector<CDBNodePtr> open{CDBNodePtr(pRoot)};
	UI32 visited = 0;
	while (!open.empty() && visited++ < 4096) {
		const CDBNodePtr spNode = open.back();
		open.pop_back();
		if (IDBGameInstance* pInstance = AsGameInstance(spNode.Get())) {
			if (!IsFinite(pInstance->GetRotation()) || !IsFinite(pInstance->GetRotationRadians()))
				std::abort();
			if (db::CDBGameLocator* pLocator = AsGameLocator(spNode.Get())) {
				const TSmartPtr<db::CDBGameLocator> spCopy = CDBGameLocatorContainer::CloneLocator(pLocator);
				const db::CDBGameLocator empty;
				if (spCopy) {
					spCopy->SyncFrom(&empty);
					if (!IsFinite(spCopy->GetRotation()))
						std::abort();
				}
			}
			if (IsKindOf(pInstance, &CDBGamePath::s_ClassDesc))
				static_cast<CDBGamePath*>(pInstance)->RefreshFromDefinitions();
		}
		for (UI32 i = 0; i < spNode->GetNumChildren(); ++i)
			open.push_back(CDBNodePtr(spNode->GetChildAt(i)));
	}
	// The locators below the tree's top as a container's items.
	const TSmartPtr<CDBGameLocatorContainer> spContainer = MakeRef<CDBGameLocatorContainer>();
	spContainer->SetItemsNode(DBRef(pRoot));
	spContainer->RefreshFromDefinitions();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x100000)
		return 0;
	CDatabase db;
	// Settings pages keep their toggles and sliders as these kinds.
	RegisterUINodeKinds(db);
	RegisterGameLocatorKinds(db);
	{
		CConstBufferStream stream(data, UI32(size));
		CDBNodePtr node = db.ReadNode(&stream);
		if (CDBNode::GetRecursionCounter() != 0)
			std::abort();
		if (node && node->IsPersistent()) {
			CMemoryStream out;
			if (db.WriteNode(&out, DBRef(node))) {
				out.Seek(0, SEEK_ORIGIN_START);
				CDBNodePtr back = db.ReadNode(&out);
				if (!back || !SameTree(node, back))
					std::abort();
			}
		}
		if (node)
			ExerciseInstances(node);
	}
	{
		CConstBufferStream stream(data, UI32(size));
		CDBNodePtr target = db.CreateNode("node");
		db.GetRootNode()->AddChild(target);
		db.ReadNodeInto(&stream, DBRef(target), true);
		if (CDBNode::GetRecursionCounter() != 0)
			std::abort();
	}
	// Only the creators of the database's own table: templates registered nothing.
	if (db.GetObjectFactory().FindCreator(FourCC("SOLD")))
		std::abort();
	return 0;
}
