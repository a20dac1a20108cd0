// Scene-graph streams from untrusted bytes, read whole through the resource
// manager's factory with the plain device installed. What a tree that comes
// back writes must read back into a tree that writes the same bytes (where
// a shape's mesh is rebuilt on reading, as many bytes from the second
// writing on); the
// tree must take every pass (update, transform and cull, clone, print) and
// write again. Its animated nodes then take 200 updates at time steps from 0
// to 10 and NaN, their instances played, paused, stopped, weighted and moved
// by the input's bytes: no update may hang, and a tree read with moderate
// finite numbers keeps every local transform finite.
// Cullers in a returned tree are culled with cameras inside, outside and on
// the edge of the tree's sphere, with a floor of two static triangles in the
// context, and their shapes drawn: no walk may leave its depth counter set
// or pass its visit bound, and a child removed between two passes must not
// be touched by the second (a camera outside every room culls the last
// pass's list again).
// A mesh that comes back is drawn (every cell of a linear cull mesh added)
// with every submitted range inside its buffer, rebuilt through the mesh
// builder, and written: its second writing must equal its third.
// A tree is also culled from cameras inside, outside and on the edge of it
// with a static-collision query over a flat floor in the context, so that
// its polygon shapes draw and its projectors lay decals, every call's range
// inside its buffer.
#include "engine/core/io/MemoryStream.h"
#include "engine/render/Render.h"
#include "engine/render/IndexBuffer.h"
#include "engine/render/RenderCall.h"
#include "engine/render/VertexBuffer.h"
#include "engine/scene/mesh/MeshBuilder.h"
#include "engine/scene/mesh/PolyMesh.h"
#include "engine/scene/mesh/SGPolyShape.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/anim/SGAnimation.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGPassObjects.h"
#include "engine/scene/cull/SGPortalCuller.h"
#include "engine/scene/objects/SGUtil.h"
#include "engine/scene/anim/SimpleAnim.h"
#include "fuzz/FuzzHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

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
	// A mesh read back writes the bytes it was read from; its second and
	// third writings are compared.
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

bool SameBytes(const CMemoryStream& a, const CMemoryStream& b) {
	return a.GetSize() == b.GetSize() && std::memcmp(a.GetData(), b.GetData(), a.GetSize()) == 0;
}

// The tree the bytes hold, read and written again into out.
bool WriteReadBack(CResourceManager& manager, const CMemoryStream& bytes, CMemoryStream& out) {
	TSmartPtr<CSerializable> spBack = ReadBack(manager, bytes);
	return spBack && IsKindOf(spBack, &CSGObject::s_ClassDesc) &&
		WriteTree(manager, static_cast<CSGObject*>(spBack.Get()), out);
}

void RebuildsOnReading(CSGObject* pNode, void* pUser) {
	const CPolyMesh* pMesh =
		IsKindOf(pNode, &CSGPolyShape::s_ClassDesc) ? static_cast<CSGPolyShape*>(pNode)->GetMesh() : nullptr;
	if (pMesh && pMesh->m_aAttachments.GetCount() > 0)
		*static_cast<bool*>(pUser) = true;
}

struct SAnimatedTree {
	std::vector<CSGAnimation*> m_aNodes;
	std::vector<CSpatial*> m_aSpatials;
	bool m_bFinite = true;
};

// Finite and far from the float range, so that sums of weighted values stay
// finite too.
bool Moderate(float f) { return std::fabs(f) < 1e6f; }

bool Finite(const Matrix43& m) {
	for (int i = 0; i < 4; ++i)
		for (int j = 0; j < 3; ++j)
			if (!std::isfinite(m(i, j)))
				return false;
	return true;
}

void Collect(CSGObject* pNode, void* pUser) {
	SAnimatedTree& tree = *static_cast<SAnimatedTree*>(pUser);
	if (CSpatial* pSpatial = pNode->GetSpatial()) {
		tree.m_aSpatials.push_back(pSpatial);
		const Matrix43& m = pSpatial->GetTransform();
		for (int i = 0; i < 12; ++i)
			tree.m_bFinite = tree.m_bFinite && Moderate(m(i / 3, i % 3));
	}
	const CDynamic* pDynamic = pNode->GetDynamic();
	if (const CAnimation* pAnimator = pDynamic ? pDynamic->GetAnimator() : nullptr;
		IsKindOf(pAnimator, &CSimpleAnim::s_ClassDesc)) {
		const CSimpleAnim& anim = *static_cast<const CSimpleAnim*>(pAnimator);
		for (const CSimpleAnim::SChannel& channel : anim.m_aChannels)
			tree.m_bFinite = tree.m_bFinite && Moderate(channel.m_fValue) && Moderate(channel.m_fSpeed) &&
				Moderate(channel.m_fRange);
		for (const Vec3f& p : anim.m_aPoints)
			tree.m_bFinite = tree.m_bFinite && Moderate(p.x) && Moderate(p.y) && Moderate(p.z);
	}
	if (!IsKindOf(pNode, &CSGAnimation::s_ClassDesc))
		return;
	CSGAnimation* pAnimation = static_cast<CSGAnimation*>(pNode);
	tree.m_aNodes.push_back(pAnimation);
	for (UI32 i = 0; i < pAnimation->GetInstanceCount(); ++i) {
		const CAnimationInstance* p = pAnimation->GetInstance(I32(i));
		tree.m_bFinite = tree.m_bFinite && Moderate(p->m_fWeight) && Moderate(p->m_fFraction);
		if (const CAnimationData* pClip = p->m_spData)
			for (const CAnimationData::SChannel& channel : pClip->m_aChannels)
				for (UI32 k = 0; k < channel.m_aData.GetCount() && channel.m_uiType != CAnimationData::TYPE_WORD; ++k)
					tree.m_bFinite = tree.m_bFinite && Moderate(channel.m_aData[k]);
	}
}

// 200 updates of the tree's animated nodes, driven by the input's bytes.
void PlayAnimations(CSGObject* pRoot, const uint8_t* data, size_t size) {
	SAnimatedTree tree;
	SG::ForEach(pRoot, Collect, &tree);
	if (tree.m_aNodes.empty())
		return;
	static const float s_aSteps[] = {0, 1e-9f, 0.1f, 10, std::numeric_limits<float>::quiet_NaN()};
	static const float s_aFrames[] = {-1, 0, 0.5f, 3.25f, 1e9f, std::numeric_limits<float>::quiet_NaN()};
	fuzz::CSteer steer(data, size);
	for (int update = 0; update < 200; ++update) {
		for (CSGAnimation* pNode : tree.m_aNodes) {
			const I32 index = I32(steer.Next() % (pNode->GetInstanceCount() + 1));
			switch (steer.Next() % 7) {
			case 0: pNode->Play(index); break;
			case 1: pNode->Pause(index); break;
			case 2: pNode->Stop(index); break;
			case 3: pNode->SetWeight(index, float(steer.Next()) / 128.0f); break;
			case 4: pNode->SetFrame(index, s_aFrames[steer.Next() % 6]); break;
			case 5: pNode->SetPlayMode(index, steer.Next() % 5); break;
			default: pNode->SetTimeScale(index, float(steer.Next()) / 16.0f); break;
			}
		}
		pRoot->Update(s_aSteps[update % 5]);
		if (tree.m_bFinite)
			for (const CSpatial* pSpatial : tree.m_aSpatials)
				if (!Finite(pSpatial->GetTransform()))
					std::abort();
	}
}

// Two triangles of a floor 40 units wide at y = 0.
class CFlatFloor : public ISGStaticCollision {
public:
	TSmartPtr<CSGCandidateList> QueryCandidates(const Vec3f&, UI32, float) override {
		TSmartPtr<CSGCandidateList> sp = MakeRef<CSGCandidateList>();
		SSGCandidateTriangle a, b;
		a.m_avCorners[0] = b.m_avCorners[0] = Vec3f(-20, 0, -20);
		a.m_avCorners[1] = Vec3f(-20, 0, 20);
		a.m_avCorners[2] = b.m_avCorners[1] = Vec3f(20, 0, 20);
		b.m_avCorners[2] = Vec3f(20, 0, -20);
		a.m_uiId = 1;
		b.m_uiId = 2;
		sp->m_aTriangles.Add(a);
		sp->m_aTriangles.Add(b);
		return sp;
	}
};

// Culls and draws the tree from inside, outside and the edge of its sphere.
void CullWithFloor(CSGObject* pRoot) {
	static CRangeCheck s_Check;
	static CFlatFloor s_Floor;
	SSGRenderContext context;
	context.m_PassState.m_pStaticCollision = &s_Floor;
	const SSphere sphere = pRoot->GetBoundingSphere();
	const Vec3f c = sphere.m_vCentre;
	const float r = std::isfinite(sphere.m_fRadius) && sphere.m_fRadius < 1e6f ? sphere.m_fRadius : 1.0f;
	const Vec3f eyes[3] = {c + Vec3f(0, 0.5f, 0), c + Vec3f(0, r * 0.5f, -3.0f * r - 10.0f), c + Vec3f(r, 0, 0)};
	CRender::Get()->SetCallHook(&s_Check);
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	for (const Vec3f& eye : eyes) {
		spCamera->LookAtPoint(eye, c + Vec3f(0.1f, -1.0f, 1.0f));
		spCamera->UpdateFromRoot(nullptr, SG_UPDATE_FORCE);
		if (IsKindOf(pRoot, &CSGGroup::s_ClassDesc))
			static_cast<CSGGroup*>(pRoot)->UpdateAndCull(spCamera, &context);
		else
			pRoot->Cull(spCamera, &context);
	}
	CRender::Get()->SetCallHook(nullptr);
}

void CollectCullers(CSGObject* pNode, void* pUser) {
	if (IsKindOf(pNode, &CSGCuller::s_ClassDesc))
		static_cast<std::vector<TSmartPtr<CSGCuller>>*>(pUser)->push_back(static_cast<CSGCuller*>(pNode));
}

void CheckWalk(CSGCuller* pCuller) {
	if (CSGPortalCuller::ms_iDepth != 0)
		std::abort();
	if (IsKindOf(pCuller, &CSGPortalCuller::s_ClassDesc)) {
		const CSGPortalCuller* pPortals = static_cast<const CSGPortalCuller*>(pCuller);
		if (pPortals->GetLastVisits() > pPortals->GetRoomCount() * CSGPortalCuller::VISITS_PER_CELL ||
			pPortals->GetLastDepth() > CSGPortalCuller::DEFAULT_DEPTH_CAP + 1)
			std::abort();
	}
}

// Each culler of the tree seen from inside, on the edge and from outside of
// the tree's sphere, a child taken out before the last pass.
void CullAround(CSGObject* pRoot) {
	std::vector<TSmartPtr<CSGCuller>> cullers;
	SG::ForEach(pRoot, CollectCullers, &cullers);
	if (cullers.empty())
		return;
	SSphere sphere = pRoot->GetBoundingSphere();
	const Vec3f& c = sphere.m_vCentre;
	if (!std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(c.z) || !(sphere.m_fRadius < 1e6f) ||
		sphere.IsEmpty())
		sphere = SSphere(Vec3f(0, 0, 0), 10.0f);
	const Vec3f centre = sphere.m_vCentre;
	const float r = sphere.m_fRadius;
	const Vec3f eyes[4][2] = {
		{centre, centre + Vec3f(0, 0, 1)},
		{centre + Vec3f(r, 0, 0), centre + Vec3f(r, 0, 1)},
		{centre + Vec3f(0, r, 0), centre},
		{centre - Vec3f(0, 0, 3 * r + 1), centre},
	};
	static CRangeCheck s_Check;
	static CFlatFloor s_Floor;
	CRender::Get()->SetCallHook(&s_Check);
	SSGRenderContext context;
	context.m_PassState.m_pStaticCollision = &s_Floor;
	context.m_uiLayerMask = 0xFFFFFFFFu;
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	for (TSmartPtr<CSGCuller>& spCuller : cullers) {
		for (int i = 0; i < 4; ++i) {
			if (i == 3 && spCuller->GetChildCount() > 0)
				spCuller->RemoveAt(0);
			spCamera->LookAtPoint(eyes[i][0], eyes[i][1]);
			spCamera->UpdateTransformRoot(nullptr, SG_UPDATE_FORCE);
			spCuller->Update(0.033f);
			spCuller->UpdateAndCull(spCamera, &context);
			CheckWalk(spCuller);
		}
		spCuller->UpdateAndCull(nullptr, nullptr);
		CheckWalk(spCuller);
	}
	CRender::Get()->SetCallHook(nullptr);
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
	// Written as read: the passes below move animations on (an instance left
	// out of view is stopped, and its autoplay flag starts it again when read).
	CMemoryStream once;
	if (!WriteTree(s_Resources, pRoot, once))
		std::abort();
	TSmartPtr<CSGCamera> spCamera = MakeRef<CSGCamera>();
	spCamera->LookAtPoint(Vec3f(0, 5, -20), Vec3f(0, 0, 0));
	pRoot->Update(0.033f);
	if (IsKindOf(pRoot, &CSGGroup::s_ClassDesc))
		static_cast<CSGGroup*>(pRoot)->UpdateAndCull(spCamera, nullptr);
	else
		pRoot->Cull(spCamera, nullptr);
	CullWithFloor(pRoot);
	TSmartPtr<CSGObject> spClone = SG::Clone(pRoot);
	SG::DebugPrint(spClone, nullptr, true, true, 0);

	CMemoryStream after;
	if (!WriteTree(s_Resources, pRoot, after))
		std::abort();
	// A shape's mesh with attachment points is rebuilt as it is read, with
	// fresh tangent frames: a rebuild may join ranges the one before kept
	// apart (two formats it turned into one), and the frames of vertices
	// that make no proper triangle need not settle. Such a tree keeps the
	// length of its writing from the second on; any other tree keeps its
	// bytes from the first.
	bool bRebuilds = false;
	SG::ForEach(pRoot, RebuildsOnReading, &bRebuilds);
	CMemoryStream twice, thrice;
	if (!WriteReadBack(s_Resources, once, twice) || !(bRebuilds ? WriteReadBack(s_Resources, twice, thrice) : true))
		std::abort();
	if (bRebuilds ? twice.GetSize() != thrice.GetSize() : !SameBytes(once, twice))
		std::abort();
	PlayAnimations(pRoot, data, size);
	CullAround(pRoot);
	return 0;
}
