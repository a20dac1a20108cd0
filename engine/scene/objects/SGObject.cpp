/*
 * Stores, copies and searches scene objects through the fields they all share. Read and Write
 * handle name, flags, parameters and layer mask in that order, and derived classes run them before
 * their own fields. SG::Find walks a subtree from its top, going down only through objects that
 * are groups.
 */
#include "engine/scene/objects/SGObject.h"

#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/text/Runtime.h"

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CSGObject, CMetaData, FourCC("SGOB"), 0, 0, "CSGObject");

CMetaData* CSGObject::GetParent() const { return m_pParent; }

bool CSGObject::Read(CStreamReader& reader) {
	if (!reader.ReadString(m_strName))
		return false;
	UI32 flags = 0;
	if (!reader.Read(&flags, 4))
		return false;
	const UI32 mask = GetFlagMask();
	// With the base mask of 0x1, a stream word of 0x3 read into an object holding 0x8 gives 0x9:
	// bit 0x2 is dropped and 0x8 stays.
	m_uiFlags = (flags & mask) | (m_uiFlags & ~mask);
	// A parameter block that fails costs the parameters, not the object.
	if (reader.GetVersion() >= SG_VERSION_PARAMETERS)
		ReadParameters(reader, true);
	if (reader.GetVersion() >= SG_VERSION_LAYER_MASK && !reader.Read(&m_uiLayerMask, 4))
		return false;
	return true;
}

bool CSGObject::Write(CStreamWriter& writer) const {
	const UI32 flags = m_uiFlags & GetFlagMask();
	if (!writer.WriteString(m_strName) || !writer.Write(&flags, 4) || !WriteParameters(writer))
		return false;
	if (writer.GetVersion() >= SG_VERSION_LAYER_MASK && !writer.Write(&m_uiLayerMask, 4))
		return false;
	return true;
}

bool CSGObject::SetHidden(bool bHidden) {
	const bool bWas = IsHidden();
	m_uiFlags = bHidden ? m_uiFlags | SG_FLAG_HIDDEN : m_uiFlags & ~SG_FLAG_HIDDEN;
	return bWas;
}

void CSGObject::Invalidate(I32 iForce) {
	if (m_pParent)
		m_pParent->Invalidate(iForce);
}

TSmartPtr<CSGObject> CSGObject::CreateNew() const { return MakeRef<CSGObject>(); }

void CSGObject::CopyFrom(const CSGObject& other, bool bDeep) {
	(void)bDeep;
	// Stops a self-copy, which would otherwise cut the object's link to its group by clearing
	// m_pParent.
	if (&other == this)
		return;
	m_strName = other.m_strName;
	m_uiFlags = other.m_uiFlags;
	m_uiLayerMask = other.m_uiLayerMask;
	CopyParams(other);
	m_pParent = nullptr;
}

CSGObject* SG::Find(CSGObject* pObject, const char* name) {
	if (!pObject || !name)
		return nullptr;
	// An explicit stack: scene files come from data and may nest deeply.
	TArray<CSGObject*> stack;
	stack.Add(pObject);
	while (!stack.IsEmpty()) {
		CSGObject* p = stack[stack.GetCount() - 1];
		stack.RemoveAt(stack.GetCount() - 1);
		// A name without storage is never compared.
		if (!p->GetName().IsEmpty() && StrICmp(p->GetName().GetText(), name) == 0)
			return p;
		if (IsKindOf(p, &CSGGroup::s_ClassDesc)) {
			const CSGGroup* pGroup = static_cast<const CSGGroup*>(p);
			// Children are pushed last to first, so the first child is popped next and its whole
			// subtree is searched before its siblings.
			for (UI32 i = pGroup->GetChildCount(); i > 0; --i)
				if (CSGObject* pChild = pGroup->GetChild(i - 1))
					stack.Add(pChild);
		}
	}
	return nullptr;
}

} // namespace vorn
