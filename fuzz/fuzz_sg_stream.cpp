// Scene-graph streams from untrusted bytes, read whole through the resource
// manager's factory with the plain device installed. A tree that comes back
// must take every pass (update, transform and cull, clone, print) and write;
// what it writes must read back into a tree that writes the same bytes.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/Render.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace vorn;

bool WriteTree(CResourceManager& manager, const CSGObject* pObject, CMemoryStream& out) {
	return manager.GetObjectFactory().WriteToStream(pObject, &out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	using namespace vorn;
	if (size > 0x100000)
		return 0;
	static CRender s_Device;
	CRender::Install(&s_Device);
	static CResourceManager s_Resources;
	CConstBufferStream stream(data, UI32(size));
	TSmartPtr<CSerializable> spObject = s_Resources.ReadStream(&stream);
	if (CSGGroup::ms_iRecursionCounter != 0)
		std::abort();
	if (!spObject || !IsKindOf(spObject, &CSGObject::s_ClassDesc))
		return 0;
	CSGObject* pRoot = static_cast<CSGObject*>(spObject.Get());
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->LookAtPoint(Vec3f(0, 5, -20), Vec3f(0, 0, 0));
	pRoot->Update(0.033f);
	if (IsKindOf(pRoot, &CSGGroup::s_ClassDesc))
		static_cast<CSGGroup*>(pRoot)->UpdateAndCull(spCamera, nullptr);
	else
		pRoot->Cull(spCamera, nullptr);
	TSmartPtr<CSGObject> spClone = SG::Clone(pRoot);
	SG::DebugPrint(spClone, nullptr, true, true, 0);

	CMemoryStream once;
	if (!WriteTree(s_Resources, pRoot, once))
		std::abort();
	CConstBufferStream readBack(once.GetData(), once.GetSize());
	TSmartPtr<CSerializable> spBack = s_Resources.ReadStream(&readBack);
	if (!spBack || !IsKindOf(spBack, &CSGObject::s_ClassDesc))
		std::abort();
	CMemoryStream twice;
	if (!WriteTree(s_Resources, static_cast<CSGObject*>(spBack.Get()), twice))
		std::abort();
	if (once.GetSize() != twice.GetSize() || std::memcmp(once.GetData(), twice.GetData(), once.GetSize()) != 0)
		std::abort();
	return 0;
}
