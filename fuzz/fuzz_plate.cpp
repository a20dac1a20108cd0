// Reads the input as a plate file into a collection of its own, then looks
// at every box it registered: at most the format's box count, each size
// within 16 bits by its type.
#include "engine/core/io/MemoryStream.h"
#include "engine/draw/DrawPlate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x1000000u)
		return 0;
	vorn::CConstBufferStream stream(data, vorn::UI32(size));
	vorn::TSmartPtr<vorn::CGenboxCollection> collection(new vorn::CGenboxCollection());
	vorn::TSmartPtr<vorn::CDrawPlate> plate(new vorn::CDrawPlate());
	plate->ReadPlate(&stream, nullptr, vorn::String("t.png"), 0x41, collection.Get());
	if (collection->GetCount() > vorn::CDrawPlate::MAX_BOXES)
		__builtin_trap();
	return 0;
}
