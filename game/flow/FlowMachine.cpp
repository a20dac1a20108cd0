#include "game/flow/FlowMachine.h"

#include "engine/db/DBNode.h"
#include "engine/platform/Platform.h"
#include "game/flow/FlowThread.h"

namespace vorn {

CFlowMachine::CFlowMachine() = default;

CFlowMachine::~CFlowMachine() {
	// The threads go first: they point back at the machine.
	DropThreads();
	m_Owner = nullptr;
	m_spVariables = nullptr;
	m_Script = DBRef();
}

void CFlowMachine::DropThreads() {
	// Emptied before the threads die, so nothing they release can reach a
	// half-emptied list.
	const TArray<TSmartPtr<CFlowThread>> threads = m_aThreads;
	m_aThreads.RemoveAll();
}

void CFlowMachine::Setup(IFlowWorld* pWorld, const DBRef& script, CRefObject* pOwner) {
	++m_uiSetupCount;
	DropThreads();
	m_aStarted.RemoveAll();
	m_bDetached = false;
	m_pWorld = pWorld;
	m_Script = script;
	m_spVariables = MakeRef<CDBNode>();
	m_Owner = pOwner;
	m_bLoggedThreadLimit = false;
	m_bLoggedUpdateLimit = false;
	const DBRef start = GetBlock(String("OnStart"));
	if (start.IsValid())
		AddThread(start);
}

void CFlowMachine::Detach() {
	++m_uiSetupCount;
	DropThreads();
	m_pWorld = nullptr;
	m_bDetached = true;
}

void CFlowMachine::AddThread(const DBRef& block) {
	m_aThreads.Add(MakeRef<CFlowThread>(block, this, m_pWorld));
	// The older half goes at once, so that a full record costs one move per
	// half of its length, not one per start.
	if (m_aStarted.GetCount() >= MAX_STARTED_NAMES)
		m_aStarted.RemoveAt(0, MAX_STARTED_NAMES / 2);
	m_aStarted.Add(block.GetName());
}

DBRef CFlowMachine::GetBlock(const String& name) const {
	if (m_Script.IsNull())
		return DBRef();
	return m_Script.FindChild(name);
}

int CFlowMachine::Trigger(const String& name) { return TriggerBlock(GetBlock(name)); }

int CFlowMachine::TriggerBlock(const DBRef& block) {
	if (block.IsNull())
		return TRIGGER_MISSING;
	if (block.GetBool("once", false)) {
		// The mark is the parameter of the block's very name, whatever
		// characters it holds.
		CDBNode* pStore = m_spVariables;
		const char* mark = block.GetName().GetText();
		if (pStore && pStore->GetBool(mark, false))
			return TRIGGER_ONCE_DONE;
		if (pStore)
			pStore->SetBool(mark, true);
	}
	if (block.GetBool("exclusive", true)) {
		for (UI32 i = 0; i < m_aThreads.GetCount(); ++i)
			if (m_aThreads[i]->GetRootBlock().Get() == block.Get())
				return TRIGGER_RUNNING;
	}
	if (m_aThreads.GetCount() >= MAX_THREADS) {
		if (!m_bLoggedThreadLimit) {
			m_bLoggedThreadLimit = true;
			if (CPlatform* pPlatform = CPlatform::Get())
				pPlatform->LogMessage("flow: %u threads running, block '%s' not started\n", MAX_THREADS,
					block.GetName().GetText());
		}
		return TRIGGER_RUNNING;
	}
	AddThread(block);
	return TRIGGER_STARTED;
}

void CFlowMachine::Update(Real dt) {
	m_fTime += dt;
	// A command run by an instruction may update the world again; the
	// threads already run in this frame.
	if (!m_pWorld || m_bUpdating)
		return;
	const TSmartPtr<CFlowMachine> spKeep(this);
	const UI32 setup = m_uiSetupCount;
	m_bUpdating = true;
	UI32 updates = 0;
	for (UI32 i = 0; i < m_aThreads.GetCount();) {
		if (updates == MAX_THREAD_UPDATES) {
			if (!m_bLoggedUpdateLimit) {
				m_bLoggedUpdateLimit = true;
				if (CPlatform* pPlatform = CPlatform::Get())
					pPlatform->LogMessage("flow: %u thread updates in one frame, the rest wait\n", MAX_THREAD_UPDATES);
			}
			break;
		}
		++updates;
		const TSmartPtr<CFlowThread> spThread = m_aThreads[i];
		spThread->Update(dt);
		// Set up again or detached by a command: the list is another one.
		if (m_uiSetupCount != setup)
			break;
		if (spThread->IsFinished())
			m_aThreads.RemoveAt(i);
		else
			++i;
	}
	m_bUpdating = false;
}

} // namespace vorn
