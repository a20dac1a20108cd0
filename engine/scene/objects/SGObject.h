/*
 * SGObject.h: the scene graph's object model. CSGObject is the base of every
 * scene-graph object: a CMetaData (named, typed parameters) with a name, a
 * flag word, a layer mask and a plain link to the group that holds it.
 * CSGGroup holds children (counted references, in order), optionally
 * restricted to one active child for the passes. SG::Find searches a subtree
 * by name.
 * The per-frame passes, in the order a world drives them: Update with the
 * time step on the root; then, for each camera, CSGGroup::UpdateAndCull
 * (world transforms, then the cull that sets SG_FLAG_IN_VIEW); then the draw
 * of what is in view. Spatial nodes (SGSpatial.h) give the passes their
 * transforms and bounds; the base and the plain group only pass them on.
 * Trees own downwards only: a group counts its children, a child's link back
 * is plain and cleared by the group before it lets the child go. Main
 * thread only; reading streams runs on one thread at a time (the nesting
 * counter of group reads is process-wide).
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/render/RenderContext.h"
#include "engine/scene/objects/SGTypes.h"

namespace vorn {

class CSGCamera;
class CSGGroup;
namespace SG {
enum class EPrefetch;
} // namespace SG
class CSpatial;
class CDynamic;

// The flag word: one meaning per bit everywhere in the scene graph.
constexpr UI32 SG_FLAG_HIDDEN = 0x1;
// The cull does not test the object's own sphere (its children still are).
constexpr UI32 SG_FLAG_ALWAYS_IN_VIEW = 0x2;
// Set by the last cull when the object passed; renderers draw only these.
constexpr UI32 SG_FLAG_IN_VIEW = 0x8;

// Flags of the transform pass.
constexpr UI32 SG_UPDATE_FORCE = 0x1;
// Clear SG_FLAG_IN_VIEW on hidden objects that the pass skips.
constexpr UI32 SG_UPDATE_CLEAR_HIDDEN = 0x2;
constexpr UI32 SG_UPDATE_INCLUDE_HIDDEN = 0x4;

// Content versions at which records gained fields.
constexpr UI32 SG_VERSION_ACTIVE_CHILD = 0x10019;
constexpr UI32 SG_VERSION_PARAMETERS = 0x10024;
constexpr UI32 SG_VERSION_BILLBOARD = 0x10028;
constexpr UI32 SG_VERSION_LAYER_MASK = 0x10044;

class CSGObject : public CMetaData {
	VORN_DECLARE_SERIALIZABLE(CSGObject)
public:
	CSGObject() {}
	explicit CSGObject(const char* name) { SetName(name); }
	~CSGObject() override {}

	// Bits outside the flag mask keep their value on reading and are not
	// written.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	const String& GetName() const override { return m_strName; }
	// The group that holds the object, or null.
	CMetaData* GetParent() const override;

	// Sets or clears SG_FLAG_HIDDEN; the previous value of the bit.
	virtual bool SetHidden(bool bHidden);
	// Marks bounds above as stale; the base passes it to its parent.
	virtual void Invalidate(I32 iForce);
	// A new default object of the same class.
	virtual TSmartPtr<CSGObject> CreateNew() const;
	// Name, every flag bit, layer mask and parameters; the copy has no parent.
	virtual void CopyFrom(const CSGObject& other, bool bDeep);
	// The per-frame step in seconds.
	virtual void Update(Real dt) { (void)dt; }
	// In the parent's frame; empty for an object without a place.
	virtual SSphere GetBoundingSphere() { return SSphere(); }
	virtual void UpdateFromRoot(CSGCamera* pCamera, UI32 uiFlags) { UpdateTransformRoot(pCamera, uiFlags); }
	virtual void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
		(void)pCamera;
		(void)pContext;
	}
	virtual void UpdateDirtyTransforms() {}
	virtual const CSpatial* GetSpatial() const { return nullptr; }
	virtual CSpatial* GetSpatial() { return nullptr; }
	virtual const CDynamic* GetDynamic() const { return nullptr; }
	virtual CDynamic* GetDynamic() { return nullptr; }
	virtual void UpdateTransformRoot(CSGCamera* pCamera, UI32 uiFlags) {
		UpdateTransform(pCamera, g_IdentityTransform, uiFlags);
	}
	// The transform pass; non-zero when a world transform below changed.
	virtual UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
		(void)pCamera;
		(void)parentWorld;
		(void)uiFlags;
		return 0;
	}
	virtual bool Validate() const { return true; }
	// The flag bits a stream record may set.
	virtual UI32 GetFlagMask() const { return SG_FLAG_HIDDEN; }

	// A null name empties it.
	void SetName(const char* name) { m_strName = name ? String(name) : String(); }
	void SetParent(CSGGroup* pParent) { m_pParent = pParent; }
	CSGGroup* GetParentGroup() const { return m_pParent; }
	UI32 GetFlags() const { return m_uiFlags; }
	void SetFlags(UI32 uiFlags) { m_uiFlags = uiFlags; }
	bool IsHidden() const { return (m_uiFlags & SG_FLAG_HIDDEN) != 0; }
	bool IsInView() const { return (m_uiFlags & SG_FLAG_IN_VIEW) != 0; }
	UI32 GetLayerMask() const { return m_uiLayerMask; }
	void SetLayerMask(UI32 uiMask) { m_uiLayerMask = uiMask; }
	// True without a context, when either mask is 0 or when they share a bit.
	bool IsInLayer(const SSGRenderContext* pContext) const {
		return !pContext || m_uiLayerMask == 0 || pContext->m_uiLayerMask == 0 ||
			(m_uiLayerMask & pContext->m_uiLayerMask) != 0;
	}

protected:
	String m_strName;
	CSGGroup* m_pParent = nullptr;
	// Last, so that a spatial leaf keeps them beside the fields of its own
	// that every pass reads (SGSpatial.h).
	UI32 m_uiFlags = 0;
	UI32 m_uiLayerMask = 0;
};

class CSGGroup : public CSGObject {
	VORN_DECLARE_SERIALIZABLE(CSGGroup)
public:
	// A group of a stream holds at most this many children.
	static constexpr UI32 MAX_CHILDREN = 5000;
	// Group reads nested deeper than this fail.
	static constexpr I32 SGGROUP_MAX_RECURSION = 256;
	// Group reads in progress, process-wide.
	static I32 ms_iRecursionCounter;

	CSGGroup() {}
	explicit CSGGroup(const char* name) : CSGObject(name) {}
	// Lets its children go from the last to the first, each one's parent
	// cleared first.
	~CSGGroup() override;

	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	UI32 GetChildCount() const override { return m_aChildren.GetCount(); }
	// Null past the count.
	CSGObject* GetChild(UI32 index) const override {
		return index < m_aChildren.GetCount() ? m_aChildren[index].Get() : nullptr;
	}
	// The first child of the name, ASCII letters folded.
	CSGObject* FindChild(const char* name) const override;
	TSmartPtr<CSGObject> CreateNew() const override;
	// Children are always cloned deeply, the active one and all others.
	void CopyFrom(const CSGObject& other, bool bDeep) override;
	void Update(Real dt) override;
	SSphere GetBoundingSphere() override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	void UpdateDirtyTransforms() override;
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) override;

	// Whether Write writes the child.
	virtual bool IsObjectVisible(const CSGObject* pChild) const {
		(void)pChild;
		return true;
	}
	// World transforms from the identity, then the cull (a default context
	// when none is given).
	virtual void UpdateAndCull(CSGCamera* pCamera, const SSGRenderContext* pContext);
	// Whether the child may join.
	virtual bool OnAddChild(CSGObject* pChild) {
		(void)pChild;
		return true;
	}
	// A child left.
	virtual void OnRemoveChild(CSGObject* pChild) { (void)pChild; }

	// Refused (nothing changes) for null, the group itself, one of its
	// ancestors (a cycle) or when OnAddChild says no. The child is not taken
	// out of a previous group: callers remove it first.
	void AddChild(CSGObject* pChild);
	// Nothing for an object that is not a child: its parent stays and the
	// hook is not told.
	void RemoveChild(CSGObject* pChild);
	void RemoveAt(UI32 index);

	// -1: every child takes part in the passes; else only the one at that
	// index (none past the count).
	I32 GetActiveChild() const { return m_iActiveChild; }
	void SetActiveChild(I32 index) { m_iActiveChild = index; }

	// The first limit a stream read met since the last call ("CSGGroup::Read"
	// is the reader), or null; the loader reports it once per load.
	static const char* TakeReadError();

protected:
	// The children that take part in the passes: [first, end).
	void GetPartRange(UI32& first, UI32& end) const {
		const UI32 count = m_aChildren.GetCount();
		if (m_iActiveChild == -1) {
			first = 0;
			end = count;
		} else if (UI32(m_iActiveChild) < count) {
			first = UI32(m_iActiveChild);
			end = first + 1;
		} else {
			first = end = 0;
		}
	}
	// Appends a child read or copied into the group: no hook, no invalidation.
	void AppendChild(CSGObject* pChild);
	// Whether the child at the index is a plain spatial leaf, whose passes
	// the group's loops run themselves (SGLeafPass.h).
	bool IsLeafAt(UI32 index) const {
		return m_aChildKinds.GetCount() == m_aChildren.GetCount() && index < m_aChildKinds.GetCount() &&
			m_aChildKinds[index] != 0;
	}
	// Every child is a plain spatial leaf.
	bool HasOnlyLeaves() const {
		return m_uiOtherChildren == 0 && m_aChildKinds.GetCount() == m_aChildren.GetCount();
	}
	// The cull of the taking-part children, the same context to all.
	void CullChildren(CSGCamera* pCamera, const SSGRenderContext* pContext);
	// Counts the changes of the child list: what a subclass keeps beside
	// each child is current while this stays as it was.
	UI32 GetListChanges() const { return m_uiListChanges; }

	I32 m_iActiveChild = -1;
	TArray<TSmartPtr<CSGObject>> m_aChildren;

private:
	// Beside each child, whether it is a plain spatial leaf: a pass reads
	// it here rather than asking the child's class through its virtual
	// table, a line of the child's memory the pass has no other use for.
	// Kept in step by every change of m_aChildren; a count that differs
	// (the array grew but this one could not) sends every child through
	// its virtual passes.
	void TrackChildAdded(const CSGObject* pChild);
	void TrackChildRemoved(UI32 index);
	// Reads ahead into the child groups a little way past the index (their
	// child lists and first children) for the pass.
	void PrefetchInsideAt(UI32 index, UI32 end, SG::EPrefetch pass) const;
	// fn on every child of [first, end) of a group of plain leaves, reading
	// ahead for the pass.
	template <typename F> void ForEachLeaf(UI32 first, UI32 end, SG::EPrefetch pass, F&& fn);
	TArray<UI8> m_aChildKinds;
	UI32 m_uiOtherChildren = 0;
	UI32 m_uiListChanges = 0;
};

namespace SG {

// The object itself when it has the name, else the first of that name depth
// first below it (ASCII case ignored); null when none has it.
CSGObject* Find(CSGObject* pObject, const char* name);

} // namespace SG

} // namespace vorn
