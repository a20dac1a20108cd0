// Object streams from untrusted bytes: the input is read as a whole object
// stream and as bare chunks through a factory that knows the test classes.
// Whatever comes back must write and read back to an equal tree.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/reflection/VariantRegistry.h"
#include "fuzz/FuzzHelpers.h"

// The fuzz build links only the engine libraries, so the test classes come in as source.
#include "tests/core/TestObjects.cpp"

#include <cstdint>
#include <cstdlib>

using namespace vorn;

namespace {

constexpr UI32 MAGIC = 0xDA7ABA5E;
constexpr UI32 VERSION = 0x10000;

// "TMET": a parameter list as database nodes carry it.
class CFuzzMeta : public CMetaData {
	VORN_DECLARE_SERIALIZABLE(CFuzzMeta)
public:
	bool Read(CStreamReader& reader) override { return ReadParameters(reader, true); }
	bool Write(CStreamWriter& writer) const override { return WriteParameters(writer); }
};
VORN_DEFINE_SERIALIZABLE(CFuzzMeta, CMetaData, FourCC("TMET"), 0, 0, nullptr);

void RegisterClasses(CObjectFactory& factory) {
	RegisterTestObjects(factory);
	RegisterAllVariantCreators(factory);
	factory.Register(&CFuzzMeta::s_Creator);
}

void CheckRoundTrip(CObjectFactory& factory, const CSerializable* pObject) {
	CMemoryStream out;
	if (!factory.WriteToStream(pObject, &out))
		std::abort();
	out.Seek(0, SEEK_ORIGIN_START);
	TSmartPtr<CSerializable> back(factory.ReadFromStream(&out));
	if (!TestObjectsEqual(back, pObject))
		std::abort();
	if (IsKindOf(pObject, &CFuzzMeta::s_ClassDesc) && !fuzz::SameParameters(*static_cast<const CMetaData*>(back.Get()), *static_cast<const CMetaData*>(pObject)))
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
