// Node streams from untrusted bytes (saves, network messages): the input is
// read as a whole node stream, on its own and into an existing node. Whatever
// reads must write and read back, the read nesting must come back to 0 and no
// template in the data may add a node type.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"

#include <cstdint>
#include <cstdlib>

using namespace vorn;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x100000)
		return 0;
	CDatabase db;
	{
		CConstBufferStream stream(data, UI32(size));
		CDBNodePtr node = db.ReadNode(&stream);
		if (CDBNode::GetRecursionCounter() != 0)
			std::abort();
		if (node && node->IsPersistent()) {
			CMemoryStream out;
			if (!db.WriteNode(&out, DBRef(node)))
				std::abort();
			out.Seek(0, SEEK_ORIGIN_START);
			if (!db.ReadNode(&out))
				std::abort();
		}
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
