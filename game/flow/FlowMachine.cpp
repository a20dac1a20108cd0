#include "game/flow/FlowMachine.h"

namespace vorn {

namespace {

bool Contains(const TArray<String>& list, const String& name) {
	for (UI32 i = 0; i < list.GetCount(); ++i)
		if (list[i] == name)
			return true;
	return false;
}

} // namespace

void CFlowMachine::Setup(const DBRef& context, const DBRef& script, CRefObject* pOwner) {
	// A new script runs from scratch: the blocks of the last one are
	// dropped, and its "once" blocks may start again.
	m_aStarted.RemoveAll();
	m_aDoneOnce.RemoveAll();
	m_fTime = 0.0f;
	m_Context = context;
	m_Script = script;
	m_pOwner = pOwner;
	if (m_Script.FindChild("OnStart").IsValid())
		Trigger(String("OnStart"));
}

bool CFlowMachine::Trigger(const String& block) {
	if (block.IsEmpty())
		return false;
	const DBRef node = m_Script.FindChild(block);
	if (node.IsNull())
		return false;
	if (node.GetBool("once", false)) {
		if (Contains(m_aDoneOnce, block))
			return false;
		m_aDoneOnce.Add(block);
	}
	// A started block is done at once until instructions run, so an
	// exclusive block is never found running.
	m_aStarted.Add(block);
	return true;
}

} // namespace vorn
