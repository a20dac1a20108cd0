/*
 * Steps one script block through its instructions across frames. Update runs the child at the
 * current position and goes on within the same frame until an instruction is not done. The Exit of
 * a finished instruction moves the thread, through Advance or EnterBlock, before the loop looks at
 * the position again. A null current block is the ended state, which IsFinished reports so that
 * the machine can drop the thread.
 */
#include "game/flow/FlowThread.h"

#include "engine/db/DBNode.h"
#include "game/flow/FlowInstructions.h"
#include "game/flow/FlowMachine.h"
#include "game/flow/FlowWorld.h"

namespace vorn {

CDBFlowInstruction* AsFlowInstruction(CMetaData* pNode) {
	return pNode && IsKindOf(pNode, &CDBFlowInstruction::s_ClassDesc) ? static_cast<CDBFlowInstruction*>(pNode) : nullptr;
}

namespace {

// Blocks are nodes; asked through the metadata base, which needs no class test.
UI32 FlowThreadChildCount(const DBRef& block) {
	const CMetaData* pBlock = block.Get();
	return pBlock ? pBlock->GetChildCount() : 0;
}

} // namespace

CFlowThread::CFlowThread(const DBRef& block, CFlowMachine* pMachine, IFlowWorld* pWorld)
	: m_pWorld(pWorld), m_pMachine(pMachine), m_RootBlock(block), m_CurrentBlock(block) {
	// The temporary store is the machine's own variable node, so threads of one machine see each
	// other's "tmp_" values.
	if (pMachine)
		m_spTempVariables = pMachine->GetVariableNode();
}

bool CFlowThread::ShouldStop() const {
	const CMetaData* pRoot = m_RootBlock.Get();
	const UI64 stamp = pRoot->GetLayoutStamp();
	const UI32 count = pRoot->GetParamCount();
	// The stamp ends when a parameter is removed and the count grows when one is added, so
	// together they show that neither stop rule has appeared since the last look.
	if (stamp == m_uiNoStopStamp && count == m_uiNoStopCount)
		return false;
	if (!pRoot->FindConst("stop_if_not_friendly") && !pRoot->FindConst("stop_on_death")) {
		m_uiNoStopStamp = stamp;
		m_uiNoStopCount = count;
		return false;
	}
	const String* pNames = pRoot->GetString("stop_if_not_friendly", nullptr);
	if (pNames && !pNames->IsEmpty() && m_pWorld) {
		// With "a,b" the thread stops as soon as either locator is free.
		const TArray<String> names = pNames->Split(",");
		for (UI32 i = 0; i < names.GetCount(); ++i)
			if (m_pWorld->IsLocatorFree(names[i]))
				return true;
	}
	if (m_RootBlock.GetBool("stop_on_death", false) && m_pWorld)
		return m_pWorld->TestFlowOwner(m_pMachine ? m_pMachine->GetOwner() : nullptr);
	return false;
}

void CFlowThread::Update(Real dt) {
	if (m_CurrentBlock.IsNull())
		return;
	if (FlowThreadChildCount(m_CurrentBlock) == 0 && m_CurrentBlock.Get() != m_RootBlock.Get()) {
		m_CurrentBlock = m_CurrentBlock.GetParent();
		return;
	}
	if (ShouldStop()) {
		m_CurrentBlock = DBRef();
		return;
	}
	// A command may set the machine up again or take its world away; from
	// then on nothing of the old run is touched.
	const UI32 setup = m_pMachine ? m_pMachine->GetSetupCount() : 0;
	const auto machineChanged = [this, setup]() { return m_pMachine && m_pMachine->GetSetupCount() != setup; };
	while (m_CurrentBlock.IsValid() && m_uiPosition < FlowThreadChildCount(m_CurrentBlock)) {
		CDBFlowInstruction* pInstruction = AsFlowInstruction(m_CurrentBlock.Get()->GetChild(m_uiPosition));
		if (!pInstruction) {
			Advance(false);
			m_bStartPending = true;
			continue;
		}
		// Held while it runs: its command may take the script apart.
		const TSmartPtr<CDBFlowInstruction> spHold(pInstruction);
		if (m_bStartPending) {
			pInstruction->Start(*this);
			if (machineChanged())
				return;
		}
		pInstruction->Update(*this, dt);
		const bool bDone = pInstruction->IsDone(*this);
		// One check covers both calls, since IsDone may run a command too.
		if (machineChanged())
			return;
		if (!bDone) {
			m_bStartPending = false;
			return;
		}
		pInstruction->Exit(*this);
		m_bStartPending = true;
	}
}

// With if, else and cmd at 0, 1 and 2, a false condition returns at 1 and the else runs; a
// finished if body climbs to 0 + 1, meets the else and passes on to 2.
void CFlowThread::Advance(bool afterFalse) {
	for (;;) {
		++m_uiPosition;
		if (m_uiPosition < FlowThreadChildCount(m_CurrentBlock)) {
			if (afterFalse)
				return;
		} else {
			// The block has ended: climb until a parent has a next node.
			// Else nodes after a finished body belong to a taken branch.
			do {
				if (m_CurrentBlock.Get() == m_RootBlock.Get()) {
					m_CurrentBlock = DBRef();
					return;
				}
				CDBNode* pCurrent = m_CurrentBlock.GetNode();
				CDBNode* pParent = pCurrent ? pCurrent->GetParentNode() : nullptr;
				I32 index = -1;
				if (!pParent || !pParent->IndexOfChild(pCurrent, index)) {
					m_CurrentBlock = DBRef();
					return;
				}
				m_uiPosition = UI32(index) + 1;
				m_CurrentBlock = DBRef(pParent);
			} while (m_uiPosition >= FlowThreadChildCount(m_CurrentBlock));
		}
		CDBFlowInstruction* pNext = AsFlowInstruction(m_CurrentBlock.Get()->GetChild(m_uiPosition));
		if (!pNext || !pNext->IsElse())
			return;
		// After a climb the enclosing branch was taken, so its whole run of else nodes must be
		// passed; left true, the flag would return at the second of them.
		afterFalse = false;
	}
}

void CFlowThread::EnterBlock(const DBRef& block, UI32 position) {
	m_CurrentBlock = block;
	m_uiPosition = position;
}

bool CFlowThread::IsFinished() const {
	if (m_CurrentBlock.IsNull())
		return true;
	if (m_CurrentBlock.Get() != m_RootBlock.Get())
		return false;
	// An empty root block counts as finished at position 0.
	return m_uiPosition >= FlowThreadChildCount(m_RootBlock);
}

} // namespace vorn
