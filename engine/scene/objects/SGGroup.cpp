#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/scene/objects/SGLeafPass.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/scene/objects/SGPrefetch.h"
#include "engine/scene/objects/SGSpatial.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGGroup, CSGObject, FourCC("SGGR"), 0, 0, "CSGGroup");

I32 CSGGroup::ms_iRecursionCounter = 0;

namespace {

const char* s_pszReadError = nullptr;

// The reader keeps no text: the first message of a load waits here for the
// loader to report it.
bool FailRead(CStreamReader& reader, const char* message) {
	reader.SetError();
	if (!s_pszReadError)
		s_pszReadError = message;
	return false;
}

// Folds only A to Z; other bytes compare as they are.
bool NamesMatch(const String& name, const char* text) {
	const char* p = name.GetText();
	if (!p)
		p = "";
	for (;; ++p, ++text) {
		char a = *p, b = *text;
		if (a >= 'A' && a <= 'Z')
			a = char(a - 'A' + 'a');
		if (b >= 'A' && b <= 'Z')
			b = char(b - 'A' + 'a');
		if (a != b)
			return false;
		if (!a)
			return true;
	}
}

using ChildList = TArray<TSmartPtr<CSGObject>>;

const CSGGroup* GroupOf(const CSGObject* pObject) {
	return pObject && IsKindOf(pObject, &CSGGroup::s_ClassDesc) ? static_cast<const CSGGroup*>(pObject) : nullptr;
}

// For a child group some places ahead, whose object the read furthest ahead
// brought in: half way, its list of children; a quarter of the way, the
// first of those children. Its own loop would wait for each of them in turn
// before its read ahead gets going, once for every group of a scene. The
// accessors reach the child group's members: groupAt gives the child at an
// index when it is a group, listOf its children, leafIn whether its child at
// an index is a plain leaf.
template <typename FGroupAt, typename FListOf, typename FLeafIn>
void PrefetchInside(const ChildList& children, UI32 index, UI32 end, SG::EPrefetch pass, FGroupAt groupAt,
	FListOf listOf, FLeafIn leafIn) {
	const UI32 count = end < children.GetCount() ? end : children.GetCount();
	const UI32 half = index + SG::PREFETCH_AHEAD / 2;
	if (half < count)
		if (const CSGGroup* pGroup = groupAt(half)) {
			const ChildList& list = listOf(pGroup);
			for (UI32 j = 0; j < list.GetCount() && j < SG::PREFETCH_AHEAD; j += 8)
				PrefetchLine(list.GetData() + j);
		}
	const UI32 quarter = index + SG::PREFETCH_AHEAD / 4;
	if (quarter < count)
		if (const CSGGroup* pGroup = groupAt(quarter)) {
			const ChildList& list = listOf(pGroup);
			for (UI32 j = 0; j < list.GetCount() && j < SG::PREFETCH_AHEAD; ++j)
				SG::PrefetchChild(list, j, list.GetCount(), pass, leafIn(pGroup, j));
		}
}

} // namespace

const char* CSGGroup::TakeReadError() {
	const char* message = s_pszReadError;
	s_pszReadError = nullptr;
	return message;
}

CSGGroup::~CSGGroup() {
	for (UI32 i = m_aChildren.GetCount(); i > 0; --i)
		CSGGroup::RemoveAt(i - 1);
}

CSGObject* CSGGroup::FindChild(const char* name) const {
	if (!name)
		return nullptr;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (m_aChildren[i] && NamesMatch(m_aChildren[i]->GetName(), name))
			return m_aChildren[i];
	return nullptr;
}

void CSGGroup::AddChild(CSGObject* pChild) {
	if (!pChild)
		return;
	// The group itself or one of its ancestors would close a cycle that
	// every pass would follow for ever.
	for (const CSGObject* p = this; p; p = p->GetParentGroup())
		if (p == pChild)
			return;
	if (!OnAddChild(pChild))
		return;
	CSGGroup* pPrevious = pChild->GetParentGroup();
	pChild->SetParent(this);
	// A child the array could not take keeps the parent it had, rather than
	// naming a group that does not list it.
	if (!m_aChildren.Add(TSmartPtr<CSGObject>(pChild)))
		pChild->SetParent(pPrevious);
	else
		TrackChildAdded(pChild);
	Invalidate(1);
}

void CSGGroup::RemoveChild(CSGObject* pChild) {
	if (!pChild)
		return;
	// An object of another group keeps its parent, and a culler keeps the
	// entries it holds for it.
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (m_aChildren[i].Get() == pChild) {
			RemoveAt(i);
			return;
		}
}

void CSGGroup::RemoveAt(UI32 index) {
	if (index >= m_aChildren.GetCount())
		return;
	TSmartPtr<CSGObject> spChild = m_aChildren[index];
	m_aChildren.RemoveAt(index);
	TrackChildRemoved(index);
	if (spChild) {
		spChild->SetParent(nullptr);
		OnRemoveChild(spChild);
	}
	Invalidate(1);
}

void CSGGroup::AppendChild(CSGObject* pChild) {
	if (m_aChildren.Add(TSmartPtr<CSGObject>(pChild))) {
		pChild->SetParent(this);
		TrackChildAdded(pChild);
	}
}

void CSGGroup::TrackChildAdded(const CSGObject* pChild) {
	++m_uiListChanges;
	// Only a list in step with the children before this one may grow; one
	// that fell behind stays behind, and the passes ask every child.
	if (m_aChildKinds.GetCount() + 1 != m_aChildren.GetCount())
		return;
	const bool bLeaf = pChild && SG::IsPlainLeaf(*pChild);
	if (!m_aChildKinds.Add(bLeaf ? 1 : 0))
		return;
	if (!bLeaf)
		++m_uiOtherChildren;
}

void CSGGroup::TrackChildRemoved(UI32 index) {
	++m_uiListChanges;
	if (m_aChildKinds.GetCount() != m_aChildren.GetCount() + 1 || index >= m_aChildKinds.GetCount())
		return;
	if (!m_aChildKinds[index])
		--m_uiOtherChildren;
	m_aChildKinds.RemoveAt(index);
}

bool CSGGroup::Read(CStreamReader& reader) {
	if (!CSGObject::Read(reader))
		return false;
	if (reader.GetVersion() >= SG_VERSION_ACTIVE_CHILD && !reader.Read(&m_iActiveChild, 4))
		return false;
	UI32 count = 0;
	if (!reader.Read(&count, 4))
		return false;
	if (count > MAX_CHILDREN)
		return FailRead(reader, "nChildren > MAX_CHILDREN");
	// Every child chunk takes at least its 8-byte header.
	if (count > reader.BytesLeft() / 8)
		return FailRead(reader, "nChildren > bytes left");
	if (ms_iRecursionCounter > SGGROUP_MAX_RECURSION)
		return FailRead(reader, "ms_iRecursionCounter > SGGROUP_MAX_RECURSION");
	CObjectFactory* pFactory = reader.GetContext();
	if (!pFactory)
		return false;
	++ms_iRecursionCounter;
	bool bResult = true;
	for (UI32 i = 0; i < count; ++i) {
		// Objects come from the factory uncounted: this takes the first count.
		TSmartPtr<CSerializable> spObject(pFactory->ReadObject(reader));
		if (spObject && IsKindOf(spObject, &CSGObject::s_ClassDesc)) {
			AppendChild(static_cast<CSGObject*>(spObject.Get()));
			continue;
		}
		spObject.Release();
		if (reader.AtEnd() || reader.HasError()) {
			bResult = i + 1 == count;
			break;
		}
	}
	--ms_iRecursionCounter;
	return bResult;
}

bool CSGGroup::Write(CStreamWriter& writer) const {
	if (!CSGObject::Write(writer))
		return false;
	if (writer.GetVersion() >= SG_VERSION_ACTIVE_CHILD && !writer.Write(&m_iActiveChild, 4))
		return false;
	UI32 count = 0;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (IsObjectVisible(m_aChildren[i]))
			++count;
	if (!writer.Write(&count, 4))
		return false;
	CObjectFactory* pFactory = writer.GetContext();
	if (!pFactory)
		return count == 0;
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (IsObjectVisible(m_aChildren[i]) && !pFactory->WriteObject(m_aChildren[i], writer))
			return false;
	return true;
}

TSmartPtr<CSGObject> CSGGroup::CreateNew() const { return MakeRef<CSGGroup>(); }

void CSGGroup::CopyFrom(const CSGObject& other, bool bDeep) {
	CSGObject::CopyFrom(other, bDeep);
	if (&other == this || !IsKindOf(&other, &CSGGroup::s_ClassDesc))
		return;
	const CSGGroup& source = static_cast<const CSGGroup&>(other);
	m_iActiveChild = source.m_iActiveChild;
	for (UI32 i = 0; i < source.m_aChildren.GetCount(); ++i) {
		const CSGObject* pChild = source.m_aChildren[i];
		if (!pChild)
			continue;
		TSmartPtr<CSGObject> spClone = pChild->CreateNew();
		if (!spClone)
			continue;
		spClone->CopyFrom(*pChild, true);
		AppendChild(spClone);
	}
}

void CSGGroup::PrefetchInsideAt(UI32 index, UI32 end, SG::EPrefetch pass) const {
	PrefetchInside(
		m_aChildren, index, end, pass, [this](UI32 j) { return IsLeafAt(j) ? nullptr : GroupOf(m_aChildren[j]); },
		[](const CSGGroup* p) -> const ChildList& { return p->m_aChildren; },
		[](const CSGGroup* p, UI32 j) { return p->IsLeafAt(j); });
}

template <typename F> void CSGGroup::ForEachLeaf(UI32 first, UI32 end, SG::EPrefetch pass, F&& fn) {
	const UI32 last = end < m_aChildren.GetCount() ? end : m_aChildren.GetCount();
	for (UI32 i = first; i < last; ++i) {
		if (i + SG::PREFETCH_AHEAD < last)
			SG::PrefetchLeaf(m_aChildren[i + SG::PREFETCH_AHEAD].Get());
		if (pass == SG::EPrefetch::TRANSFORM && i + SG::PREFETCH_MOVED_AHEAD < last)
			SG::PrefetchMovedLeaf(m_aChildren[i + SG::PREFETCH_MOVED_AHEAD].Get());
		if (CSGObject* pChild = m_aChildren[i])
			fn(static_cast<CSGSpatial*>(pChild));
	}
}

void CSGGroup::Update(Real dt) {
	UI32 first, end;
	GetPartRange(first, end);
	SG::PrefetchFirst(m_aChildren, first, end, SG::EPrefetch::UPDATE, [this](UI32 i) { return IsLeafAt(i); });
	// Asked again after anything that may change the children: an animator,
	// another child's update, an invalidation.
	bool bOnlyLeaves = HasOnlyLeaves();
	for (UI32 i = first; i < end && i < m_aChildren.GetCount(); ++i) {
		const UI32 ahead = i + SG::PREFETCH_AHEAD;
		SG::PrefetchChild(m_aChildren, ahead, end, SG::EPrefetch::UPDATE, bOnlyLeaves || IsLeafAt(ahead));
		if (!bOnlyLeaves)
			PrefetchInsideAt(i, end, SG::EPrefetch::UPDATE);
		CSGObject* pChild = m_aChildren[i];
		if (!pChild)
			continue;
		if (bOnlyLeaves || IsLeafAt(i)) {
			CSGSpatial* pLeaf = static_cast<CSGSpatial*>(pChild);
			if (pLeaf->GetAnimator()) {
				pLeaf->UpdateLeaf(dt);
				bOnlyLeaves = HasOnlyLeaves();
			}
			if (pLeaf->m_bDirty) {
				Invalidate(0);
				bOnlyLeaves = HasOnlyLeaves();
			}
			continue;
		}
		pChild->Update(dt);
		const CSpatial* pSpatial = pChild->GetSpatial();
		if (pSpatial && pSpatial->m_bDirty)
			Invalidate(0);
		bOnlyLeaves = HasOnlyLeaves();
	}
}

SSphere CSGGroup::GetBoundingSphere() {
	SSphere sphere;
	UI32 first, end;
	GetPartRange(first, end);
	for (UI32 i = first; i < end; ++i)
		if (CSGObject* pChild = m_aChildren[i])
			sphere.Merge(pChild->GetBoundingSphere());
	return sphere;
}

void CSGGroup::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	if (!IsInLayer(pContext))
		return;
	if (IsHidden()) {
		m_uiFlags &= ~SG_FLAG_IN_VIEW;
		return;
	}
	m_uiFlags |= SG_FLAG_IN_VIEW;
	CullChildren(pCamera, pContext);
}

void CSGGroup::CullChildren(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	SSGRenderContext defaultContext;
	if (!pContext)
		pContext = &defaultContext;
	UI32 first, end;
	GetPartRange(first, end);
	SG::PrefetchFirst(m_aChildren, first, end, SG::EPrefetch::CULL, [this](UI32 i) { return IsLeafAt(i); });
	SG::SLeafFrustum frustum(pCamera);
	if (HasOnlyLeaves()) {
		// A plain leaf's cull changes nothing but the leaf: the children stay
		// as they are for the whole loop.
		ForEachLeaf(first, end, SG::EPrefetch::CULL, [&](CSGSpatial* pLeaf) { pLeaf->CullLeafIn(frustum, pContext); });
		return;
	}
	for (UI32 i = first; i < end && i < m_aChildren.GetCount(); ++i) {
		const UI32 ahead = i + SG::PREFETCH_AHEAD;
		SG::PrefetchChild(m_aChildren, ahead, end, SG::EPrefetch::CULL, IsLeafAt(ahead));
		PrefetchInsideAt(i, end, SG::EPrefetch::CULL);
		CSGObject* pChild = m_aChildren[i];
		if (!pChild)
			continue;
		if (IsLeafAt(i)) {
			static_cast<CSGSpatial*>(pChild)->CullLeafIn(frustum, pContext);
			continue;
		}
		pChild->Cull(pCamera, pContext);
		// Any other child may move the camera (a camera in the scene brings
		// its own transform and frustum up to date when its cull finds it
		// dirty).
		frustum.Take(pCamera);
	}
}

void CSGGroup::UpdateDirtyTransforms() {
	UI32 first, end;
	GetPartRange(first, end);
	for (UI32 i = first; i < end && i < m_aChildren.GetCount(); ++i)
		if (CSGObject* pChild = m_aChildren[i])
			pChild->UpdateDirtyTransforms();
}

UI32 CSGGroup::UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) {
	UI32 changed = 0;
	UI32 first, end;
	GetPartRange(first, end);
	SG::PrefetchFirst(m_aChildren, first, end, SG::EPrefetch::TRANSFORM, [this](UI32 i) { return IsLeafAt(i); });
	if (HasOnlyLeaves()) {
		// As in the cull: a plain leaf's transform changes only the leaf.
		ForEachLeaf(first, end, SG::EPrefetch::TRANSFORM,
			[&](CSGSpatial* pLeaf) { changed |= pLeaf->TransformLeaf(pCamera, parentWorld, uiFlags); });
		return changed;
	}
	for (UI32 i = first; i < end && i < m_aChildren.GetCount(); ++i) {
		const UI32 ahead = i + SG::PREFETCH_AHEAD;
		SG::PrefetchChild(m_aChildren, ahead, end, SG::EPrefetch::TRANSFORM, IsLeafAt(ahead));
		PrefetchInsideAt(i, end, SG::EPrefetch::TRANSFORM);
		CSGObject* pChild = m_aChildren[i];
		if (!pChild)
			continue;
		changed |= IsLeafAt(i) ? static_cast<CSGSpatial*>(pChild)->TransformLeaf(pCamera, parentWorld, uiFlags)
							   : pChild->UpdateTransform(pCamera, parentWorld, uiFlags);
	}
	return changed;
}

void CSGGroup::UpdateAndCull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	UpdateTransformRoot(pCamera, SG_UPDATE_CLEAR_HIDDEN);
	SSGRenderContext defaultContext;
	Cull(pCamera, pContext ? pContext : &defaultContext);
}

} // namespace vorn
