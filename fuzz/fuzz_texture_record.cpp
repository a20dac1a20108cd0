// Reads the input as an engine object stream whose objects are textures
// ("TEXT" records), in a texture context as scene-graph streams are read.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/TextureManager.h"

#include <cstddef>
#include <cstdint>

namespace {

class CFuzzContext : public vorn::CTextureContext {
public:
	vorn::CTextureManager* GetTextureManager() const override { return nullptr; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 0x100000)
		return 0;
	static CFuzzContext s_Context;
	vorn::CObjectFactory factory(0x54455354, 0x10012, 0x10000);
	factory.Register(&vorn::CTexture::s_Creator);
	factory.SetContext(&s_Context);
	vorn::CConstBufferStream stream(data, vorn::UI32(size));
	vorn::TSmartPtr<vorn::CSerializable> spObject(factory.ReadFromStream(&stream));
	return 0;
}
