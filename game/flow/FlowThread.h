/*
 * FlowThread.h: CFlowThread, one running block of a flow script. The thread
 * executes the children of its current block from its position on, as many
 * in a frame as complete at once; the instructions move it on (Advance) or
 * into their own children (EnterBlock). It ends at the end of its root
 * block, when a stop test fires, or when its current block is no longer
 * found under its parent. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CDBFlowInstruction;
class CFlowMachine;
class IFlowWorld;

class CFlowThread : public CRefObject {
public:
	CFlowThread(const DBRef& block, CFlowMachine* pMachine, IFlowWorld* pWorld);

	void Update(Real dt);
	// Moves to the next node to run. afterFalse: a condition was false, so
	// an else-if or else right after it runs; otherwise those are passed by.
	void Advance(bool afterFalse);
	void EnterBlock(const DBRef& block, UI32 position);
	bool IsFinished() const;

	DBRef GetTempVariables() const { return DBRef(m_spTempVariables.Get()); }
	CDBNode* GetTempVariableNode() const { return m_spTempVariables; }
	CFlowMachine* GetMachine() const { return m_pMachine; }
	IFlowWorld* GetWorld() const { return m_pWorld; }
	const DBRef& GetRootBlock() const { return m_RootBlock; }
	const DBRef& GetCurrentBlock() const { return m_CurrentBlock; }
	UI32 GetPosition() const { return m_uiPosition; }
	Real& WaitTimer() { return m_fWaitTimer; }

private:
	bool ShouldStop() const;

	IFlowWorld* m_pWorld;
	CFlowMachine* m_pMachine;
	bool m_bStartPending = true;
	TSmartPtr<CDBNode> m_spTempVariables;
	DBRef m_RootBlock;
	DBRef m_CurrentBlock;
	UI32 m_uiPosition = 0;
	Real m_fWaitTimer = 0.0f;
	// The root block's parameter layout when it was last seen to name
	// neither stop rule; while it stands there is nothing to read.
	mutable UI64 m_uiNoStopStamp = 0;
	mutable UI32 m_uiNoStopCount = 0;
};

// The node as an instruction, or null.
CDBFlowInstruction* AsFlowInstruction(CMetaData* pNode);

} // namespace vorn
