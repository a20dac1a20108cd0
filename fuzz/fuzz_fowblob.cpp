// A save's explored area from untrusted bytes: the input is the "fowblob"
// child's byte stream, read by a world whose fog of war is set up and by one
// whose fog is not. Must hold: no crash, hang or leak; at most
// (bytes - 20) / 12 circles kept ((bytes - 12) / 12 for a blob in the older
// form that opens with the content magic), none without fog set up; what
// was kept written and read again gives the same explored list.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/world/GameWorld.h"
#include "fuzz/FuzzHelpers.h"
#include "tests/TestPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace vorn;

namespace {

void FowBlobFail(const char* what) {
	std::fprintf(stderr, "fuzz_fowblob: %s\n", what);
	std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x100000)
		return 0;
	static const std::string s_Bundle = vorn::test::SourcePath("/tests/fixtures/world");
	const std::filesystem::path& documents = fuzz::ScratchFolder("fowblob");
	CPlatform platform(s_Bundle.c_str(), documents.c_str());
	TSmartPtr<CDatabase> spDb(new CDatabase());
	const DBRef save = spDb->GetRoot().GetOrCreateChild("save");
	const DBRef blob = save.CreateChild("blob", "fowblob");
	CMemoryStream* pBytes = blob.GetNode() ? blob.GetNode()->GetRawData() : nullptr;
	if (!pBytes || pBytes->Write(data, UI32(size)) != I32(size))
		return 0;

	TSmartPtr<CGameWorld> spReady = MakeRef<CGameWorld>();
	spReady->SetupFogOfWar(0, 0, 256, 256);
	spReady->ReadFogOfWar(save);
	// Signature, container version, magic, version and count; the older
	// form, which the stream reader still takes, has no container words.
	const bool bContainer = size >= 4 && (UI32(data[0]) | UI32(data[1]) << 8 | UI32(data[2]) << 16 | UI32(data[3]) << 24) == STREAM_SIGNATURE;
	const size_t head = bContainer ? 20 : 12;
	const UI32 limit = size >= head ? UI32((size - head) / 12) : 0;
	if (spReady->GetRevealExplored().GetCount() > limit)
		FowBlobFail("more circles than the bytes hold");

	TSmartPtr<CGameWorld> spBare = MakeRef<CGameWorld>();
	spBare->ReadFogOfWar(save);
	if (spBare->GetRevealExplored().GetCount() != 0)
		FowBlobFail("circles kept without fog set up");

	const DBRef again = spDb->GetRoot().GetOrCreateChild("again");
	spReady->WriteFogOfWar(again);
	TSmartPtr<CGameWorld> spReread = MakeRef<CGameWorld>();
	spReread->SetupFogOfWar(0, 0, 256, 256);
	if (!spReread->ReadFogOfWar(again))
		FowBlobFail("a written blob does not read back");
	const TArray<Vec3f>& a = spReady->GetRevealExplored();
	const TArray<Vec3f>& b = spReread->GetRevealExplored();
	if (a.GetCount() != b.GetCount())
		FowBlobFail("the round trip changed the count");
	for (UI32 i = 0; i < a.GetCount(); ++i)
		if (std::memcmp(&a[i], &b[i], sizeof(Vec3f)) != 0)
			FowBlobFail("the round trip changed a circle");
	return 0;
}
