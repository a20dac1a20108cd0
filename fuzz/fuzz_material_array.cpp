// Reads the input as a render material array inside a scene-graph object
// stream, with the scene's resource manager and the plain device installed:
// the first byte chooses the content version (0x10010 to 0x10049), the rest
// is the body of the array's chunk. A read must stay inside the limits of a
// material (count, extra textures, bone indices) or fail.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/render/RenderMaterial.h"
#include "engine/scene/ResourceManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	using namespace vorn;
	if (size < 1 || size > 0x100000)
		return 0;
	static CRender s_Device;
	CRender::Install(&s_Device);
	static CResourceManager s_Resources;
	const UI32 version = CResourceManager::SCENE_LOWEST_VERSION +
		data[0] % (CResourceManager::SCENE_HIGHEST_VERSION - CResourceManager::SCENE_LOWEST_VERSION + 1);
	CMemoryStream stream;
	CStreamWriter writer;
	writer.Begin(&stream, CResourceManager::SCENE_MAGIC, version);
	const UI32 body = UI32(size - 1);
	const byte chunk[8] = {'R', 'M', 'A', 'R', byte(body), byte(body >> 8), byte(body >> 16), byte(body >> 24)};
	writer.Write(chunk, 8);
	writer.Write(data + 1, body);
	writer.Detach();
	stream.Seek(0, SEEK_ORIGIN_START);
	TSmartPtr<CSerializable> spObject(s_Resources.GetObjectFactory().ReadFromStream(&stream));
	if (spObject && IsKindOf(spObject, &CRenderMaterialArray::s_ClassDesc)) {
		const CRenderMaterialArray* pArray = static_cast<const CRenderMaterialArray*>(spObject.Get());
		if (pArray->GetCount() < 1 || pArray->GetCount() > CRenderMaterialArray::MAX_COUNT)
			std::abort();
		for (UI32 i = 0; i < pArray->GetCount(); ++i)
			if (pArray->GetMaterial(i).m_Bones.m_aIndices.GetCount() > CRenderMaterialArray::MAX_BONE_INDICES)
				std::abort();
	}
	return 0;
}
