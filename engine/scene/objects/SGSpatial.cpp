#include "engine/scene/objects/SGSpatial.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGLeafPass.h"
#include "engine/scene/objects/SGLeaves.h"
#include "engine/scene/objects/SGPrefetch.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CAnimation, CSerializable, FourCC("ANIM"), 0, 0, "CAnimation");
VORN_DEFINE_SERIALIZABLE(CSGSpatial, CSGObject, FourCC("SGSP"), 0, 0, "CSGSpatial");
VORN_DEFINE_SERIALIZABLE(CSGNode, CSGGroup, FourCC("SGNO"), 0, 0, "CSGNode");

const STransform g_IdentityTransform;
const SSphere g_EmptySphere;
const SBox g_EmptyBox;

// ---- spheres and transforms -----------------------------------------------------

namespace {

// SSphere::Merge, inline for the loop that merges a node's children.
__attribute__((always_inline)) inline void MergeSphere(SSphere& sphere, const SSphere& other) {
	if (!(other.m_fRadius > 0.0f))
		return;
	if (!(sphere.m_fRadius > 0.0f)) {
		sphere = other;
		return;
	}
	const Vec3f delta = other.m_vCentre - sphere.m_vCentre;
	const float dSq = delta.LengthSq();
	// The containment tests d <= r1 - r2 + 1e-4 compared squared first: a
	// sphere that grows over many merges mostly takes in the next one whole,
	// and then no square root is needed.
	const float inside = sphere.m_fRadius - other.m_fRadius + 0.0001f;
	if (inside >= 0.0f && dSq <= inside * inside)
		return;
	const float outside = other.m_fRadius - sphere.m_fRadius + 0.0001f;
	if (outside >= 0.0f && dSq <= outside * outside) {
		sphere = other;
		return;
	}
	const float d = std::sqrt(dSq);
	if (other.m_fRadius <= sphere.m_fRadius - d + 0.0001f)
		return;
	if (sphere.m_fRadius <= other.m_fRadius - d + 0.0001f) {
		sphere = other;
		return;
	}
	// d > 0 here: at d = 0 one of the two tests above holds.
	const float radius = (sphere.m_fRadius + other.m_fRadius + d) * 0.5f;
	sphere.m_vCentre = sphere.m_vCentre + delta * ((radius - sphere.m_fRadius) / d);
	sphere.m_fRadius = radius;
}

} // namespace

void SSphere::Merge(const SSphere& other) { MergeSphere(*this, other); }

namespace {

bool NormaliseAxis(Vec3f& v) {
	const float lengthSq = v.LengthSq();
	if (!(lengthSq > 1e-12f))
		return false;
	v = v * (1.0f / std::sqrt(lengthSq));
	return true;
}

} // namespace

void STransform::Compose(const STransform& parent, STransform& local, STransform& world, UI32 uiBillboard,
	const CSGCamera* pCamera) {
	if (uiBillboard == 1 && pCamera) {
		Vec3f position = local.m_mMatrix.Row(3);
		if (!parent.m_bIdentity)
			position = parent.m_mMatrix.TransformPoint(position);
		const Matrix43& eye = pCamera->m_World.m_mMatrix;
		Vec3f f = eye.Row(3) - position;
		Vec3f x, y;
		// A camera on the node, or an up axis along the direction to it,
		// gives no orientation: the node keeps the one it had.
		const bool bOriented = NormaliseAxis(f) && NormaliseAxis(x = eye.Row(1).Cross(f)) && NormaliseAxis(y = f.Cross(x));
		if (bOriented) {
			world.m_mMatrix.SetRow(0, x);
			world.m_mMatrix.SetRow(1, y);
			world.m_mMatrix.SetRow(2, f);
			for (int i = 0; i < 3; ++i) {
				const Vec3f row = world.m_mMatrix.Row(i);
				local.m_mMatrix.SetRow(i, parent.m_bIdentity ? row
					: Vec3f(row.Dot(parent.m_mMatrix.Row(0)), row.Dot(parent.m_mMatrix.Row(1)),
						  row.Dot(parent.m_mMatrix.Row(2))));
			}
			local.m_bIdentity = false;
		}
		world.m_mMatrix.SetRow(3, position);
		world.m_bIdentity = false;
		return;
	}
	if (parent.m_bIdentity) {
		world.m_mMatrix = local.m_mMatrix;
		world.m_bIdentity = local.m_bIdentity;
	} else if (local.m_bIdentity) {
		world.m_mMatrix = parent.m_mMatrix;
		world.m_bIdentity = false;
	} else {
		world.m_mMatrix = local.m_mMatrix * parent.m_mMatrix;
		world.m_bIdentity = false;
	}
}

void STransform::UpdateSphere(const STransform& local, STransform& world) {
	world.m_Sphere.m_fRadius = local.m_Sphere.m_fRadius;
	world.m_Sphere.m_vCentre =
		world.m_bIdentity ? local.m_Sphere.m_vCentre : world.m_mMatrix.TransformPoint(local.m_Sphere.m_vCentre);
}

// ---- the spatial record ------------------------------------------------------------

bool CSpatial::ReadFields(CStreamReader& reader) {
	++m_uiStamp;
	Vec3f centre;
	if (!reader.ReadReal(m_Local.m_Sphere.m_fRadius) || !reader.ReadVector3(centre))
		return false;
	m_Local.m_Sphere.m_vCentre = centre;
	m_Box.m_vCentre = centre;
	if (!reader.ReadVector3(m_Box.m_vExtent))
		return false;
	m_bDirty = true;
	m_Local.m_bIdentity = false;
	if (!reader.ReadMatrix43(m_Local.m_mMatrix))
		return false;
	if (reader.GetVersion() >= SG_VERSION_BILLBOARD) {
		byte billboard = 0;
		if (!reader.Read(&billboard, 1))
			return false;
		m_uiBillboard = billboard;
	}
	return true;
}

bool CSpatial::WriteFields(CStreamWriter& writer) const {
	const byte billboard = byte(m_uiBillboard);
	return writer.WriteReal(m_Local.m_Sphere.m_fRadius) && writer.WriteVector3(m_Local.m_Sphere.m_vCentre) &&
		writer.WriteVector3(m_Box.m_vExtent) && writer.WriteMatrix43(m_Local.m_mMatrix) && writer.Write(&billboard, 1);
}

void CSpatial::CopySpatial(const CSpatial& other) {
	m_Box = other.m_Box;
	m_Local = other.m_Local;
	m_World = other.m_World;
	m_bDirty = other.m_bDirty;
	m_uiBillboard = other.m_uiBillboard;
	++m_uiStamp;
}

namespace {

CResourceManager* ManagerOf(CObjectFactory* pFactory) {
	IObject* pContext = pFactory ? pFactory->GetContext() : nullptr;
	return IsKindOf(pContext, &CResourceManager::s_ClassDesc) ? static_cast<CResourceManager*>(pContext) : nullptr;
}

} // namespace

bool CDynamic::Read(CStreamReader& reader) {
	CResourceManager* pManager = ManagerOf(reader.GetContext());
	if (!pManager)
		return false;
	TSmartPtr<CSerializable> spObject(pManager->ReadObject(reader));
	m_spAnimator = IsKindOf(spObject, &CAnimation::s_ClassDesc) ? static_cast<CAnimation*>(spObject.Get()) : nullptr;
	return true;
}

bool CDynamic::Write(CStreamWriter& writer) const {
	CResourceManager* pManager = ManagerOf(writer.GetContext());
	return pManager && pManager->WriteObject(m_spAnimator, writer);
}

// ---- CSGSpatial ---------------------------------------------------------------------

namespace {

// The world transform of the parent when it has a place, else null (the
// identity then stands for it).
const STransform* ParentWorld(const CSGObject& object) {
	const CSGGroup* pParent = object.GetParentGroup();
	const CSpatial* pSpatial = pParent ? pParent->GetSpatial() : nullptr;
	return pSpatial ? &pSpatial->m_World : nullptr;
}

__attribute__((always_inline)) inline SSphere SphereInParent(const CSpatial& spatial) {
	SSphere sphere = spatial.m_Local.m_Sphere;
	if (!spatial.m_Local.m_bIdentity)
		sphere.m_vCentre = spatial.m_Local.m_mMatrix.TransformPoint(sphere.m_vCentre);
	return sphere;
}

} // namespace

void SG::RefreshFromParent(CSGObject& object, UI32 uiFlags) {
	if (const STransform* pParent = ParentWorld(object))
		object.UpdateTransform(nullptr, *pParent, uiFlags);
	else
		object.UpdateTransformRoot(nullptr, uiFlags);
}

bool SG::IsPlainLeaf(const CSGObject& object) {
	// The exact class: a test or game class derived from a leaf often keeps
	// its base's descriptor while it overrides a pass.
	const std::type_info& type = typeid(object);
	return type == typeid(CSGSpatial) || type == typeid(CSGMeta) || type == typeid(CSGMetaRef) ||
		type == typeid(CSGText) || type == typeid(CSGLight);
}

Matrix43 SG::ComposeWorldMatrix(const CSGObject* pObject) {
	// The first transform is copied, not multiplied: the product would turn
	// a translation of -0 into +0.
	Matrix43 world = Matrix43::Identity();
	bool bFirst = true;
	for (const CSGObject* p = pObject; p; p = p->GetParentGroup())
		if (const CSpatial* pSpatial = p->GetSpatial()) {
			world = bFirst ? pSpatial->m_Local.m_mMatrix : world * pSpatial->m_Local.m_mMatrix;
			bFirst = false;
		}
	return world;
}

bool CSGSpatial::Read(CStreamReader& reader) {
	if (!CSGObject::Read(reader) || !ReadFields(reader) || !CDynamic::Read(reader))
		return false;
	Attach(this);
	return true;
}

bool CSGSpatial::Write(CStreamWriter& writer) const {
	return CSGObject::Write(writer) && WriteFields(writer) && CDynamic::Write(writer);
}

TSmartPtr<CSGObject> CSGSpatial::CreateNew() const { return MakeRef<CSGSpatial>(); }

void CSGSpatial::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGObject::CopyFrom(other, bDeep);
	if (const CSpatial* pSpatial = other.GetSpatial(); pSpatial && pSpatial != this)
		CopySpatial(*pSpatial);
}

SSphere CSGSpatial::GetBoundingSphere() { return IsHidden() ? SSphere() : SphereInParent(*this); }

UI32 CSGSpatial::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	return TransformLeaf(pCamera, parentWorld, uiFlags);
}

void CSGSpatial::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) { CullLeaf(pCamera, pContext); }

void CSGSpatial::UpdateDirtyTransforms() {
	if (!IsHidden() && m_bDirty)
		SG::RefreshFromParent(*this, 0);
}

Matrix43 CSGSpatial::GetWorldTransform() const { return SG::ComposeWorldMatrix(this); }

namespace {

constexpr std::uintptr_t CACHE_LINE = 64;

// Where the hot bytes lie from the start of a leaf; a class derived from a
// leaf keeps the leaf, and so this offset, at its own start. Measured on a
// leaf on the stack, which takes nothing from the heap.
std::uintptr_t HotOffset() {
	const CSGSpatial probe;
	return std::uintptr_t(probe.GetHotBegin()) - std::uintptr_t(&probe);
}

} // namespace

void* CSGSpatial::operator new(std::size_t size) {
	static const std::uintptr_t s_uiHotOffset = HotOffset();
	// Room for the object moved by up to a line, and for the block's own
	// address, which sits right before the object.
	char* pBlock = static_cast<char*>(::operator new(size + CACHE_LINE + sizeof(void*)));
	const std::uintptr_t first = std::uintptr_t(pBlock) + sizeof(void*) + s_uiHotOffset;
	std::uintptr_t object = ((first + CACHE_LINE - 1) & ~(CACHE_LINE - 1)) - s_uiHotOffset;
	// Should the hot bytes lie off the object's alignment, the object keeps
	// it and the placement is only near a line's start.
	object &= ~std::uintptr_t(alignof(CSGSpatial) - 1);
	if (object < std::uintptr_t(pBlock) + sizeof(void*))
		object += alignof(CSGSpatial);
	reinterpret_cast<char**>(object)[-1] = pBlock;
	return reinterpret_cast<void*>(object);
}

void CSGSpatial::operator delete(void* p) {
	if (p)
		::operator delete(static_cast<char**>(p)[-1]);
}

// ---- CSGNode ------------------------------------------------------------------------

bool CSGNode::Read(CStreamReader& reader) {
	if (!CSGGroup::Read(reader) || !ReadFields(reader) || !CDynamic::Read(reader))
		return false;
	Attach(this);
	return true;
}

bool CSGNode::Write(CStreamWriter& writer) const {
	return CSGGroup::Write(writer) && WriteFields(writer) && CDynamic::Write(writer);
}

void CSGNode::Invalidate(I32 iForce) {
	if (m_bBoundsDirty && !iForce)
		return;
	m_bBoundsDirty = true;
	CSGObject::Invalidate(0);
}

TSmartPtr<CSGObject> CSGNode::CreateNew() const { return MakeRef<CSGNode>(); }

void CSGNode::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGGroup::CopyFrom(other, bDeep);
	if (const CSpatial* pSpatial = other.GetSpatial(); pSpatial && pSpatial != this)
		CopySpatial(*pSpatial);
}

void CSGNode::Update(Real dt) {
	CDynamic::Update(dt);
	CSGGroup::Update(dt);
}

SSphere CSGNode::GetBoundingSphere() {
	if (IsHidden())
		return SSphere();
	SSphere sphere;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (CSGObject* pChild = m_aChildren[i]; pChild && !pChild->IsHidden())
			sphere.Merge(pChild->GetBoundingSphere());
	m_Local.m_Sphere = sphere;
	return SphereInParent(*this);
}

UI32 CSGNode::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	if (!(uiFlags & SG_UPDATE_INCLUDE_HIDDEN) && IsHidden() && !parentWorld.m_bIdentity) {
		if (uiFlags & SG_UPDATE_CLEAR_HIDDEN)
			m_uiFlags &= ~SG_FLAG_IN_VIEW;
		return 0;
	}
	const bool bBillboard = (m_uiFlags & SG_FLAG_IN_VIEW) && m_uiBillboard != 0;
	UI32 result = m_bBoundsDirty ? 1 : 0;
	if ((uiFlags & SG_UPDATE_FORCE) || bBillboard || m_bDirty) {
		STransform::Compose(parentWorld, m_Local, m_World, m_uiBillboard, pCamera);
		m_bDirty = false;
		++m_uiStamp;
		uiFlags |= SG_UPDATE_FORCE;
		result = 1;
	}
	if (result && HasOnlyLeaves()) {
		// The sphere is remade whatever the children report, and a plain
		// leaf's transform changes nothing but the leaf: one walk brings each
		// leaf up to date and merges it while its lines are at hand, where
		// two walks would fetch every leaf twice.
		UI32 first, end;
		GetPartRange(first, end);
		SSphere sphere;
		const UI32 count = m_aChildren.GetCount();
		const bool bAnew = KeepLeafSpheres(count);
		SLeafSphere* pKept = m_aLeafSpheres.GetCount() == count ? m_aLeafSpheres.GetData() : nullptr;
		SG::PrefetchFirst(m_aChildren, 0, count, SG::EPrefetch::TRANSFORM, [](UI32) { return true; });
		for (UI32 i = 0; i < count; ++i) {
			if (i + SG::PREFETCH_AHEAD < count)
				SG::PrefetchLeaf(m_aChildren[i + SG::PREFETCH_AHEAD].Get());
			if (i + SG::PREFETCH_MOVED_AHEAD < count)
				SG::PrefetchMovedLeaf(m_aChildren[i + SG::PREFETCH_MOVED_AHEAD].Get());
			CSGSpatial* pLeaf = static_cast<CSGSpatial*>(m_aChildren[i].Get());
			if (!pLeaf)
				continue;
			if (i >= first && i < end)
				pLeaf->TransformLeaf(pCamera, m_World, uiFlags);
			if (!pKept) {
				if (!pLeaf->IsHidden())
					MergeSphere(sphere, SphereInParent(*pLeaf));
				continue;
			}
			// A dirty leaf out of the part range keeps its new local
			// transform uncomposed; its sphere follows that transform. A
			// hidden leaf's is kept too, for when it shows again.
			SLeafSphere& kept = pKept[i];
			if (bAnew || pLeaf->m_bDirty || kept.m_uiStamp != pLeaf->m_uiStamp) {
				kept.m_Sphere = SphereInParent(*pLeaf);
				kept.m_uiStamp = pLeaf->m_uiStamp;
			}
			if (!pLeaf->IsHidden())
				MergeSphere(sphere, kept.m_Sphere);
		}
		m_bLeafSpheresKept = pKept != nullptr;
		m_Local.m_Sphere = sphere;
		STransform::UpdateSphere(m_Local, m_World);
		m_bBoundsDirty = false;
		return result;
	}
	result |= CSGGroup::UpdateTransform(pCamera, m_World, uiFlags) ? 1 : 0;
	if (result) {
		SSphere sphere;
		for (UI32 i = 0; i < m_aChildren.GetCount(); ++i) {
			CSGObject* pChild = m_aChildren[i];
			const CSpatial* pSpatial = nullptr;
			if (pChild)
				pSpatial = IsLeafAt(i) ? static_cast<CSGSpatial*>(pChild) : pChild->GetSpatial();
			if (pSpatial && !pChild->IsHidden())
				sphere.Merge(SphereInParent(*pSpatial));
		}
		m_Local.m_Sphere = sphere;
		STransform::UpdateSphere(m_Local, m_World);
		m_bBoundsDirty = false;
	}
	return result;
}

bool CSGNode::KeepLeafSpheres(UI32 count) {
	const bool bAnew = !m_bLeafSpheresKept || m_uiLeafSpheresList != GetListChanges() ||
		m_aLeafSpheres.GetCount() != count;
	m_uiLeafSpheresList = GetListChanges();
	// Marked kept again only by a merge that made or took every sphere.
	m_bLeafSpheresKept = false;
	if (m_aLeafSpheres.GetCount() != count && !m_aLeafSpheres.SetCount(count))
		m_aLeafSpheres.RemoveAll();
	return bAnew;
}

void CSGNode::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (m_bDirty || m_bBoundsDirty)
		SG::RefreshFromParent(*this, SG_UPDATE_CLEAR_HIDDEN);
	if (!IsInLayer(pContext) || IsHidden())
		return;
	if (!(m_uiFlags & SG_FLAG_ALWAYS_IN_VIEW) && pCamera && !pCamera->IsSphereVisible(m_World.m_Sphere)) {
		m_uiFlags &= ~SG_FLAG_IN_VIEW;
		return;
	}
	m_uiFlags |= SG_FLAG_IN_VIEW;
	CullChildren(pCamera, pContext);
}

void CSGNode::UpdateDirtyTransforms() {
	if (m_bDirty || m_bBoundsDirty)
		SG::RefreshFromParent(*this, 0);
	if (!IsHidden())
		CSGGroup::UpdateDirtyTransforms();
}

Matrix43 CSGNode::GetWorldTransform() const { return SG::ComposeWorldMatrix(this); }

} // namespace vorn
