#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/object/ObjectFactory.h"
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
	if (spChild) {
		spChild->SetParent(nullptr);
		OnRemoveChild(spChild);
	}
	Invalidate(1);
}

void CSGGroup::AppendChild(CSGObject* pChild) {
	if (m_aChildren.Add(TSmartPtr<CSGObject>(pChild)))
		pChild->SetParent(this);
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

void CSGGroup::Update(Real dt) {
	UI32 first, end;
	GetPartRange(first, end);
	for (UI32 i = first; i < end && i < m_aChildren.GetCount(); ++i) {
		SG::PrefetchChild(m_aChildren, i + SG::PREFETCH_AHEAD, end, SG::EPrefetch::UPDATE);
		CSGObject* pChild = m_aChildren[i];
		if (!pChild)
			continue;
		pChild->Update(dt);
		const CSpatial* pSpatial = pChild->GetSpatial();
		if (pSpatial && pSpatial->m_bDirty)
			Invalidate(0);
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
	SSGRenderContext defaultContext;
	if (!pContext)
		pContext = &defaultContext;
	UI32 first, end;
	GetPartRange(first, end);
	for (UI32 i = first; i < end && i < m_aChildren.GetCount(); ++i) {
		SG::PrefetchChild(m_aChildren, i + SG::PREFETCH_AHEAD, end, SG::EPrefetch::CULL);
		if (CSGObject* pChild = m_aChildren[i])
			pChild->Cull(pCamera, pContext);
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
	for (UI32 i = first; i < end && i < m_aChildren.GetCount(); ++i) {
		SG::PrefetchChild(m_aChildren, i + SG::PREFETCH_AHEAD, end, SG::EPrefetch::TRANSFORM);
		if (CSGObject* pChild = m_aChildren[i])
			changed |= pChild->UpdateTransform(pCamera, parentWorld, uiFlags);
	}
	return changed;
}

void CSGGroup::UpdateAndCull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	UpdateTransformRoot(pCamera, SG_UPDATE_CLEAR_HIDDEN);
	SSGRenderContext defaultContext;
	Cull(pCamera, pContext ? pContext : &defaultContext);
}

} // namespace vorn
