// Object streams from untrusted bytes: the input is read as a whole object
// stream and as bare chunks through a factory that knows the test classes.
// Whatever comes back must write and read back to an equal tree.
#include "engine/core/MemoryStream.h"
#include "engine/core/ObjectFactory.h"
#include "engine/core/StreamReader.h"
#include "engine/core/VariantRegistry.h"

// The fuzz build links only the engine libraries, so the test classes come in as source.
#include "tests/core/TestObjects.cpp"

#include <cstdint>
#include <cstdlib>

using namespace vorn;

namespace {

constexpr UI32 MAGIC = 0xDA7ABA5E;
constexpr UI32 VERSION = 0x10000;

void RegisterClasses(CObjectFactory& factory) {
	RegisterTestObjects(factory);
	RegisterAllVariantCreators(factory);
}

void CheckRoundTrip(CObjectFactory& factory, const CSerializable* pObject) {
	CMemoryStream out;
	if (!factory.WriteToStream(pObject, &out))
		std::abort();
	out.Seek(0, SEEK_ORIGIN_START);
	TSmartPtr<CSerializable> back(factory.ReadFromStream(&out));
	if (!TestObjectsEqual(back, pObject))
		std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x100000)
		return 0;
	CObjectFactory factory(MAGIC, VERSION, VERSION);
	RegisterClasses(factory);

	CConstBufferStream whole(data, UI32(size));
	TSmartPtr<CSerializable> root(factory.ReadFromStream(&whole));
	if (root)
		CheckRoundTrip(factory, root);

	// The same bytes as a run of chunks without a header; every chunk moves forward.
	CConstBufferStream chunks(data, UI32(size));
	CStreamReader reader;
	reader.SetContext(&factory);
	reader.Begin(&chunks, true);
	while (!reader.AtEnd() && !reader.HasError()) {
		const UI32 before = chunks.Tell();
		TSmartPtr<CSerializable> obj(factory.ReadObject(reader));
		if (obj)
			CheckRoundTrip(factory, obj);
		if (chunks.Tell() <= before)
			std::abort();
	}
	return 0;
}
