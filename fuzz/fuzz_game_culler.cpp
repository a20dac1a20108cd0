// The game's culler from untrusted scene streams: the root record is read
// through the resource manager's factory, which knows the culler. A culler
// that comes back holds no more cells than the limit, takes a cull from a
// camera above and one far away, moves its live entries, writes itself and
// reads that back; a stream that fails leaves nothing in use.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "game/world/scene/GameCuller.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	using namespace vorn;
	if (size > 0x100000)
		return 0;
	static CRender s_Device;
	CRender::Install(&s_Device);
	static CResourceManager s_Resources;
	static bool s_bRegistered = false;
	if (!s_bRegistered) {
		s_Resources.GetObjectFactory().Register(&CGameCuller::s_Creator);
		s_bRegistered = true;
	}
	CConstBufferStream stream(data, UI32(size));
	TSmartPtr<CSerializable> spObject = s_Resources.ReadStream(&stream);
	if (!IsKindOf(spObject, &CGameCuller::s_ClassDesc))
		return 0;
	CGameCuller* pCuller = static_cast<CGameCuller*>(spObject.Get());
	if (pCuller->GetCellCount() > CGameCuller::MAX_CELLS)
		std::abort();
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->SetPerspective(1.0f, 60.0f, 0.5f, 500.0f);
	const Vec3f centre = (pCuller->GetBoundsMin() + pCuller->GetBoundsMax()) * 0.5f;
	for (const Vec3f& eye : {centre + Vec3f(0, 30, -30), Vec3f(1e6f, 1e6f, 1e6f)}) {
		spCamera->LookAtPoint(eye, centre);
		spCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
		pCuller->Update(0.033f);
		pCuller->UpdateAndCull(spCamera, nullptr);
	}
	for (CSGCuller::Dynamic* p = pCuller->GetFirstEntry(); p; p = p->GetNext())
		pCuller->OnEntryMoved(p);
	CMemoryStream out;
	if (s_Resources.GetObjectFactory().WriteToStream(pCuller, &out)) {
		CConstBufferStream again(out.GetData(), out.GetSize());
		TSmartPtr<CSerializable> spAgain = s_Resources.ReadStream(&again);
		if (IsKindOf(spAgain, &CGameCuller::s_ClassDesc) &&
			static_cast<CGameCuller*>(spAgain.Get())->GetCellCount() > CGameCuller::MAX_CELLS)
			std::abort();
	}
	return 0;
}
