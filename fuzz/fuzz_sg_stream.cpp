// Scene-graph streams from untrusted bytes, read whole through the resource
// manager's factory with the plain device installed. A tree that comes back
// must take every pass (update, transform and cull, clone, print) and write;
// what it writes must read back into a tree that writes the same bytes.
// A mesh that comes back is drawn (every cell of a linear cull mesh added)
// with every submitted range inside its buffer, rebuilt through the mesh
// builder, and written: its second writing must equal its third.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/Render.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderCall.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/MeshBuilder.h"
#include "engine/scene/PolyMesh.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/SGUtil.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace vorn;

bool WriteTree(CResourceManager& manager, const CSerializable* pObject, CMemoryStream& out) {
	return manager.GetObjectFactory().WriteToStream(pObject, &out);
}

// Every call's range lies inside the buffer it draws from.
class CRangeCheck : public IRenderCallHook {
public:
	const SClassDesc* GetClassDesc() const override { return &IRenderCallHook::s_ClassDesc; }
	UI32 OnRenderCall(const SRenderCall& call, UI32 uiFirst, UI32 uiCount, UI32, UI32) override {
		const UI64 end = UI64(uiFirst) + uiCount;
		if (call.m_pIndexBuffer ? end > call.m_pIndexBuffer->m_uiCount
								: !call.m_pVertexBuffer || end > call.m_pVertexBuffer->m_uiCount)
			std::abort();
		return 0;
	}
};

TSmartPtr<CSerializable> ReadBack(CResourceManager& manager, const CMemoryStream& bytes) {
	CConstBufferStream stream(bytes.GetData(), bytes.GetSize());
	return manager.ReadStream(&stream);
}

void ExerciseMesh(CResourceManager& manager, CPolyMesh* pMesh) {
	static CRangeCheck s_Check;
	CRender* pDevice = CRender::Get();
	pDevice->SetCallHook(&s_Check);
	pMesh->UpdateMaterials(0.033f);
	pMesh->Render(nullptr, Matrix43::Identity(), nullptr);
	if (IsKindOf(pMesh, &CLinearCullMesh::s_ClassDesc)) {
		CLinearCullMesh* pCull = static_cast<CLinearCullMesh*>(pMesh);
		pCull->BeginCull();
		for (UI32 i = 0; i <= pCull->GetCellCount(); ++i)
			pCull->AddCell(i);
		pCull->DrawCulled(nullptr, Matrix43::Identity(), nullptr);
	}
	{
		CMeshBuilder builder;
		builder.AddMesh(pMesh, Matrix43::Identity(), Matrix43::Identity(), nullptr);
		TSmartPtr<CPolyMesh> spBuilt = builder.Build();
		if (spBuilt)
			spBuilt->Render(nullptr, Matrix43::Identity(), nullptr);
		CMeshBuilder rebuild;
		rebuild.AddMesh(pMesh, Matrix43::Identity(), Matrix43::Identity(), nullptr);
		rebuild.RebuildTangents(pMesh);
	}
	pDevice->SetCallHook(nullptr);
	// A buffer refused on reading is written as an empty one, which reads
	// back with its format completed: from the second writing on it holds.
	CMemoryStream first, second, third;
	if (!WriteTree(manager, pMesh, first))
		return;
	TSmartPtr<CSerializable> spBack = ReadBack(manager, first);
	if (!spBack || !WriteTree(manager, spBack, second))
		std::abort();
	TSmartPtr<CSerializable> spAgain = ReadBack(manager, second);
	if (!spAgain || !WriteTree(manager, spAgain, third))
		std::abort();
	if (second.GetSize() != third.GetSize() || std::memcmp(second.GetData(), third.GetData(), second.GetSize()) != 0)
		std::abort();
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
	if (IsKindOf(spObject, &CPolyMesh::s_ClassDesc)) {
		ExerciseMesh(s_Resources, static_cast<CPolyMesh*>(spObject.Get()));
		return 0;
	}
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
