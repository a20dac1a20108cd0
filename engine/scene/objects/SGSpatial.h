/*
 * SGSpatial.h: scene-graph objects with a place in space. CSpatial is a
 * node's spatial state (box, local and world transforms with their bounding
 * spheres, a dirty mark, the billboard mode); CDynamic its animator slot.
 * CSGSpatial is a leaf with a transform (cameras, lights, markers, texts);
 * CSGNode a group with a transform, whose children live in its frame.
 * Game code moves a node by writing its local matrix (SetTransform: the
 * identity flag cleared, the dirty mark set); the next transform or cull
 * pass brings the world transform and the world sphere up to date. A node's
 * bounds-dirty mark asks it to recompute its sphere from its children.
 * Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/scene/anim/Animation.h"
#include "engine/scene/objects/SGObject.h"

#include <cstddef>
#include <new>

namespace vorn {

class CStreamReader;
class CStreamWriter;
namespace SG {
struct SLeafFrustum;
}

// The fields every pass reads of a clean leaf come first: the marks and the
// world sphere, which the cull tests. In a leaf they follow the object's
// flag word and its animator slot, all in one cache line; the matrices,
// which only a moved leaf's transform reads, and the box, which no pass
// reads, come after.
class CSpatial {
public:
	// The local transform changed since the world transform was computed.
	bool m_bDirty = false;
	// 1 turns the node to face the camera; 0 is off.
	UI32 m_uiBillboard = 0;
	// Counts the changes of the local transform that leave no dirty mark:
	// each composition (a billboard's turns its local rotation), a read and
	// a copy. A node keeps its leaves' spheres by it (CSGNode).
	UI32 m_uiStamp = 0;
	STransform m_World;
	STransform m_Local;
	SBox m_Box;

	// Moves the node from outside: the local matrix, identity flag cleared,
	// dirty mark set.
	void SetTransform(const Matrix43& local) {
		m_Local.m_mMatrix = local;
		m_Local.m_bIdentity = false;
		m_bDirty = true;
	}
	const Matrix43& GetTransform() const { return m_Local.m_mMatrix; }
	// As the last transform pass left it.
	const Matrix43& GetWorldMatrix() const { return m_World.m_mMatrix; }
	bool IsDirty() const { return m_bDirty; }

	// The spatial fields of a stream record (sphere, box extent, local
	// matrix, billboard byte) without the animator.
	bool ReadFields(CStreamReader& reader);
	bool WriteFields(CStreamWriter& writer) const;
	void CopySpatial(const CSpatial& other);
};

class CDynamic {
public:
	// A stream whose factory belongs to the resource manager, else false.
	// Anything but an animator in the slot loads as no animator.
	bool Read(CStreamReader& reader);
	// A missing animator is written as the empty placeholder.
	bool Write(CStreamWriter& writer) const;
	void Attach(CSGObject* pOwner) {
		if (m_spAnimator)
			m_spAnimator->SetTarget(pOwner);
	}
	void Update(Real dt) {
		if (m_spAnimator)
			m_spAnimator->Update(dt);
	}
	CAnimation* GetAnimator() const { return m_spAnimator; }
	void SetAnimator(CAnimation* pAnimator) { m_spAnimator = pAnimator; }

protected:
	TSmartPtr<CAnimation> m_spAnimator;
};

// The animator slot sits between the object and the spatial part: the
// update pass reads it beside the dirty mark (see CSpatial).
class CSGSpatial : public CSGObject, public CDynamic, public CSpatial {
	VORN_DECLARE_SERIALIZABLE(CSGSpatial)
public:
	CSGSpatial() {}
	explicit CSGSpatial(const char* name) : CSGObject(name) {}
	~CSGSpatial() override { m_spAnimator.Release(); }

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	// The animator is not copied.
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	void Update(Real dt) override { CDynamic::Update(dt); }
	SSphere GetBoundingSphere() override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	void UpdateDirtyTransforms() override;
	const CSpatial* GetSpatial() const override { return this; }
	CSpatial* GetSpatial() override { return this; }
	const CDynamic* GetDynamic() const override { return this; }
	CDynamic* GetDynamic() override { return this; }
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) override;

	// The local transforms of this node and its spatial parents composed now,
	// whatever the passes left in the world transform.
	Matrix43 GetWorldTransform() const;

	// The passes' bodies, which the virtual passes run and a group runs for
	// a plain leaf without the call (SGLeafPass.h).
	void UpdateLeaf(Real dt) { CDynamic::Update(dt); }
	inline UI32 TransformLeaf(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags);
	inline void CullLeaf(CSGCamera* pCamera, const SSGRenderContext* pContext);
	// CullLeaf with the camera's planes taken out of it.
	inline void CullLeafIn(const SG::SLeafFrustum& frustum, const SSGRenderContext* pContext);
	// The bytes of the leaf that every pass reads, for reading ahead.
	const char* GetHotBegin() const { return reinterpret_cast<const char*>(&m_uiFlags); }
	const char* GetHotEnd() const { return reinterpret_cast<const char*>(&m_World.m_Sphere + 1); }

	// A leaf on the heap is placed so that its hot bytes start a cache line:
	// they then fill one line, where the heap's own placement spreads them
	// over two as often as not. The price is a line of slack a leaf.
	static void* operator new(std::size_t size);
	static void operator delete(void* p);
	// Over-aligned derived classes keep the plain aligned placement.
	static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
	static void operator delete(void* p, std::align_val_t align) { ::operator delete(p, align); }
};

class CSGNode : public CSGGroup, public CSpatial, public CDynamic {
	VORN_DECLARE_SERIALIZABLE(CSGNode)
public:
	CSGNode() {}
	explicit CSGNode(const char* name) : CSGGroup(name) {}
	~CSGNode() override { m_spAnimator.Release(); }

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	// Marks the bounds dirty and passes an unforced mark up only once.
	void Invalidate(I32 iForce) override;
	TSmartPtr<CSGObject> CreateNew() const override;
	// Children cloned deeply; neither animator nor bounds-dirty mark copied.
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	void Update(Real dt) override;
	SSphere GetBoundingSphere() override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	void UpdateDirtyTransforms() override;
	const CSpatial* GetSpatial() const override { return this; }
	CSpatial* GetSpatial() override { return this; }
	const CDynamic* GetDynamic() const override { return this; }
	CDynamic* GetDynamic() override { return this; }
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) override;

	bool IsBoundsDirty() const { return m_bBoundsDirty; }
	// As CSGSpatial::GetWorldTransform.
	Matrix43 GetWorldTransform() const;

private:
	// A leaf's sphere in the node's frame as the node last merged it, and
	// the leaf's stamp then.
	struct SLeafSphere {
		SSphere m_Sphere;
		UI32 m_uiStamp = 0;
	};
	// Sizes the kept spheres to the children; true when they must all be
	// made anew (the list changed since they were kept), false when each
	// may be taken as kept. None are kept when the array could not grow:
	// the merge then reads every leaf's own transform.
	bool KeepLeafSpheres(UI32 count);

	bool m_bBoundsDirty = false;
	// Beside each child of a node of plain leaves, its sphere in the node's
	// frame. A clean leaf's sphere is taken from here when the node merges
	// its children: the node then reads only the leaf's first line, where
	// the sphere would need the local matrix. One that is dirty, or whose
	// stamp moved on, is made again.
	TArray<SLeafSphere> m_aLeafSpheres;
	UI32 m_uiLeafSpheresList = 0;
	bool m_bLeafSpheresKept = false;
};

namespace SG {

// The local transforms of the object and its spatial ancestors composed;
// the identity for an object without a transform.
Matrix43 ComposeWorldMatrix(const CSGObject* pObject);

} // namespace SG

} // namespace vorn
