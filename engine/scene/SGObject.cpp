#include "engine/scene/SGObject.h"

namespace vorn {

VORN_DEFINE_CLASS(CSGObject, CRefObject);

void CSGObject::AddChild(CSGObject* pChild) {
	if (pChild)
		m_aChildren.Add(TSmartPtr<CSGObject>(pChild));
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
		for (UI32 i = p->GetChildCount(); i > 0; --i)
			if (CSGObject* pChild = p->GetChild(i - 1))
				stack.Add(pChild);
	}
	return nullptr;
}

} // namespace vorn
