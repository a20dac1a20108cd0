// The compiled database as the program loads it: the input is a ".qdc" file
// ("QdZP" header and zlib data), inflated whole and proven to its checksum,
// read with template registration on and merged into a root that already
// holds content; then the whole tree is listed as "ls / r" lists it. A file
// that does not read whole must leave the filled root exactly as it was, and
// the factory too: a text source may then use any type name.
#include "engine/core/io/Log.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamZ.h"
#include "engine/db/DBExport.h"
#include "engine/db/DBNode.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "fuzz/FuzzHelpers.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vorn;

namespace {

const char kFilled[] = "node game { string title = \"vorn\" int version = 1 node sim { node basecamp { int funds = 5 } } }\n"
					   "template soldier { string serial_id = \"SOLD\" int hp = 10 }\n"
					   "soldier alpha = 20\n";

// The text dump of the whole tree: what "ls / r" shows.
std::string Dump(CDatabase& db) {
	class CCollect : public ILog {
	public:
		void Printv(const char* pszFormat, va_list args) override {
			char buffer[4096];
			vsnprintf(buffer, sizeof(buffer), pszFormat, args);
			m_Text += buffer;
		}
		std::string m_Text;
	} log;
	SNodeDumpOptions options;
	options.bRecursive = true;
	DumpNode(db.GetRoot(), &log, options);
	return log.m_Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x40000)
		return 0;
	TSmartPtr<CDatabase> spDb(new CDatabase());
	{
		CDBConsole console(spDb.Get(), 0);
		CConstBufferStream text(kFilled, UI32(sizeof(kFilled) - 1));
		console.RunStream(&text, false, "filled.hxx", 0);
	}
	const std::string before = Dump(*spDb);
	UI32 typesBefore = 0;
	spDb->GetObjectFactory().ForEachCreatorById([&](const CObjectCreator*) { ++typesBefore; });

	CConstBufferStream file(data, UI32(size));
	CStreamZ z(nullptr, false, 0, 0);
	z.Open(&file, false, 4096, 4096);
	CDBNodePtr spRead = spDb->LoadCompiled(&z);
	if (spRead) {
		spDb->GetRootNode()->Merge(spRead);
		spRead = nullptr;
		fuzz::CheckTree(spDb->GetRootNode());
		(void)Dump(*spDb);
		return 0;
	}
	// Refused: whatever the read made (templates included) is gone again.
	spRead = nullptr;
	if (CDBNode::GetRecursionCounter() != 0 || Dump(*spDb) != before)
		std::abort();
	// Nor did it leave a type of its own behind, or take away the type that
	// the text declared.
	UI32 typesAfter = 0;
	spDb->GetObjectFactory().ForEachCreatorById([&](const CObjectCreator*) { ++typesAfter; });
	if (typesAfter != typesBefore || spDb->GetObjectFactory().HasType("sim_Item"))
		std::abort();
	if (!spDb->GetObjectFactory().FindCreator(FourCC("SOLD")) || !spDb->CreateNode("soldier"))
		std::abort();
	return 0;
}
