// Reads the input as a render material array inside a scene-graph object
// stream, with the scene's resource manager and the plain device installed:
// the first byte chooses the content version (0x10010 to 0x10049), the rest
// is the body of the array's chunk. A read must stay inside the limits of a
// material (count, extra textures, bone indices) or fail. With the first
// byte's top bit set the chunk is the game's array ("GaRM"): its last four bytes are
// also a time step, every material is updated over it and set on a call,
// and with finite speeds every offset stays within -2..2.
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/render/Render.h"
#include "engine/render/RenderMaterial.h"
#include "engine/render/RenderCall.h"
#include "engine/scene/ResourceManager.h"
#include "game/world/render/AppRenderMaterial.h"

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	using namespace vorn;
	if (size < 1 || size > 0x100000)
		return 0;
	static CRender s_Device;
	CRender::Install(&s_Device);
	static CResourceManager s_Resources;
	static bool s_bGame = [] {
		s_Resources.GetObjectFactory().Register(&CAppRenderMaterialArray::s_Creator);
		s_Resources.GetObjectFactory().Register(&CAppRenderMaterial::s_Creator);
		return true;
	}();
	(void)s_bGame;
	const bool bGame = (data[0] & 0x80) != 0;
	const UI32 version = CResourceManager::SCENE_LOWEST_VERSION +
		data[0] % (CResourceManager::SCENE_HIGHEST_VERSION - CResourceManager::SCENE_LOWEST_VERSION + 1);
	CMemoryStream stream;
	CStreamWriter writer;
	writer.Begin(&stream, CResourceManager::SCENE_MAGIC, version);
	const UI32 body = UI32(size - 1);
	const byte chunk[8] = {byte(bGame ? 'G' : 'R'), byte(bGame ? 'a' : 'M'), byte(bGame ? 'R' : 'A'),
		byte(bGame ? 'M' : 'R'), byte(body), byte(body >> 8), byte(body >> 16), byte(body >> 24)};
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
	if (spObject && IsKindOf(spObject, &CAppRenderMaterialArray::s_ClassDesc)) {
		CAppRenderMaterialArray* pArray = static_cast<CAppRenderMaterialArray*>(spObject.Get());
		float dt = 0.0f;
		if (size >= 5)
			std::memcpy(&dt, data + size - 4, 4);
		for (UI32 i = 0; i < pArray->GetCount(); ++i) {
			CAppRenderMaterial* pMaterial = pArray->GetAppMaterial(i);
			for (int step = 0; step < 3; ++step)
				pArray->UpdateMaterial(*pMaterial, dt);
			SRenderCall call;
			pArray->SetupCall(call, *pMaterial, nullptr);
			if (std::isfinite(pMaterial->m_afSpeed[0]) && std::isfinite(pMaterial->m_afSpeed[1]) && std::isfinite(dt))
				for (float offset : pMaterial->m_afOffset)
					if (std::isfinite(offset) && (offset < -2.0f || offset > 2.0f))
						std::abort();
		}
		if (pArray->GetAppMaterial(pArray->GetCount()))
			std::abort();
	}
	return 0;
}
