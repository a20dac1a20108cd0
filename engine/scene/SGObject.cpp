/*
 * Walks the scene tree both ways: up the parent links for world transforms and the ring check, and
 * down the child lists for the search by name.
 */
#include "engine/scene/SGObject.h"

namespace vorn {

VORN_DEFINE_CLASS(CSGObject, CDBSceneObject);

CSGObject::~CSGObject() {
	// A child that was later added elsewhere points at its newer parent, and that link must stay.
	for (UI32 i = 0; i < m_aChildren.GetCount(); ++i)
		if (m_aChildren[i] && m_aChildren[i]->m_pParent == this)
			m_aChildren[i]->m_pParent = nullptr;
}

CRefObject* CSGObject::FindNode(const char* name) { return SG::Find(this, name); }

void CSGObject::AddChild(CSGObject* pChild) {
	if (!pChild)
		return;
	// An ancestor taken as a child would close a ring, and the walks up the parents would never
	// end.
	for (const CSGObject* p = this; p; p = p->m_pParent)
		if (p == pChild)
			return;
	m_aChildren.Add(TSmartPtr<CSGObject>(pChild));
	pChild->m_pParent = this;
}

Matrix43 CSGObject::GetWorldTransform() const {
	Matrix43 world = m_mTransform;
	for (const CSGObject* p = m_pParent; p; p = p->m_pParent)
		world = world * p->m_mTransform;
	return world;
}

CSGObject* SG::Find(CSGObject* pObject, const char* name) {
	if (!pObject || !name)
		return nullptr;
	const String wanted(name);
	// An explicit stack: scene files come from data and may nest deeply.
	TArray<CSGObject*> stack;
	stack.Add(pObject);
	while (!stack.IsEmpty()) {
		CSGObject* p = stack[stack.GetCount() - 1];
		stack.RemoveAt(stack.GetCount() - 1);
		if (p->GetName().Equals(wanted, true))
			return p;
		// Pushed last to first, so that child 0 is popped next.
		for (UI32 i = p->GetChildCount(); i > 0; --i)
			if (CSGObject* pChild = p->GetChild(i - 1))
				stack.Add(pChild);
	}
	return nullptr;
}

} // namespace vorn
