// Save files from untrusted bytes (a damaged or crafted file in the documents
// folder): reading must never crash, never believe a header length beyond
// the cap, and a tree that reads must write and read back.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/Database.h"
#include "game/app/save/AppSave.h"

#include <cstdint>
#include <cstdlib>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x100000)
		return 0;
	TSmartPtr<CDatabase> db = MakeRef<CDatabase>();
	TSmartPtr<CAppSave> save = MakeRef<CAppSave>(db->GetRoot());
	const DBRef live = save->GetSaveRoot().GetOrCreateChild("profile");
	live.SetI32("marker", 7);
	CConstBufferStream stream(data, UI32(size));
	const DBRef tree = save->ReadTree(&stream);
	if (tree.IsValid()) {
		// Only a length within the cap can have been inflated.
		UI32 inflated = 0;
		for (int i = 0; i < 4; ++i)
			inflated |= UI32(data[4 + i]) << (8 * i);
		UI32 deflated = 0;
		for (int i = 0; i < 4; ++i)
			deflated |= UI32(data[8 + i]) << (8 * i);
		if (inflated > CAppSave::MAX_INFLATED_SIZE || UI64(inflated) > UI64(deflated) * CAppSave::MAX_INFLATE_RATIO)
			std::abort();
		CMemoryStream out;
		if (tree.GetNode() && tree.GetNode()->IsPersistent()) {
			if (!CAppSave::WriteTree(tree, &out))
				std::abort();
			out.Seek(0, SEEK_ORIGIN_START);
			if (!save->ReadTree(&out).IsValid())
				std::abort();
		}
	}
	// Reading never touches the live tree.
	if (live.GetI32("marker", 0) != 7 || live.GetParent() != save->GetSaveRoot())
		std::abort();
	return 0;
}
