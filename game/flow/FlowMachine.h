/*
 * FlowMachine.h: CFlowMachine, the runner of one flow script for one owner.
 * A script is a node whose children are named blocks ("OnStart",
 * "OnSignal_016_On", ...); each started block runs in a thread (CFlowThread)
 * that steps through its instructions frame by frame. The machine keeps the
 * variable store of its threads, in which the "once" marks live too; both
 * are forgotten by every Setup. A block flagged "once" starts only the first
 * time after a Setup; one flagged "exclusive" (the default) does not start
 * while a thread on it is in the list. A machine is held counted: a command
 * run by one of its instructions may set it up again or release its world
 * while it updates. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"

namespace vorn {

class CFlowThread;
class IFlowWorld;

class CFlowMachine : public CRefObject {
public:
	// Scripts that start themselves without end stop growing here: a
	// trigger beyond this many threads starts nothing.
	static constexpr UI32 MAX_THREADS = 1024;
	// Thread updates of one Update; the rest run in the next frame.
	static constexpr UI32 MAX_THREAD_UPDATES = 1024;
	// Names kept in the record of started blocks: a block that restarts
	// itself every frame would otherwise grow it for the level's life.
	static constexpr UI32 MAX_STARTED_NAMES = 256;

	// Trigger answers.
	enum ETriggerResult : int {
		TRIGGER_MISSING = -1,
		TRIGGER_STARTED = 0,
		TRIGGER_RUNNING = 1,
		TRIGGER_ONCE_DONE = 2,
	};

	CFlowMachine();
	~CFlowMachine() override;
	CFlowMachine(const CFlowMachine&) = delete;
	CFlowMachine& operator=(const CFlowMachine&) = delete;

	// Drops every thread and the variable store, keeps the world, the script
	// and a weak link to the owner, and starts "OnStart" when the script has
	// it (without the "once" and "exclusive" rules).
	void Setup(IFlowWorld* pWorld, const DBRef& script, CRefObject* pOwner);
	// The world goes away: every thread is dropped and nothing runs again
	// until the next Setup.
	void Detach();
	// One frame of every thread, in the order they were started; threads
	// started during it run in the same frame after the others.
	void Update(Real dt);

	// The script's block of that name (any ASCII case); null without one.
	DBRef GetBlock(const String& name) const;
	// TriggerBlock of GetBlock (name).
	int Trigger(const String& name);
	// Starts a thread on the block: one of ETriggerResult.
	int TriggerBlock(const DBRef& block);

	DBRef GetVariables() const { return DBRef(m_spVariables.Get()); }
	// The same store as a node; null before the first Setup.
	CDBNode* GetVariableNode() const { return m_spVariables; }
	const DBRef& GetScript() const { return m_Script; }
	IFlowWorld* GetWorld() const { return m_pWorld; }
	// Null once the owner is gone.
	CRefObject* GetOwner() const { return m_Owner.Get(); }
	UI32 GetThreadCount() const { return m_aThreads.GetCount(); }
	// Counts every Setup and Detach: a thread that sees it change while an
	// instruction runs touches nothing more.
	UI32 GetSetupCount() const { return m_uiSetupCount; }
	// True from Detach to the next Setup.
	bool IsDetached() const { return m_bDetached; }
	// Seconds of every Update since construction.
	Real GetTime() const { return m_fTime; }

	// The names of the blocks threads were started on since the last Setup,
	// in order, the newest MAX_STARTED_NAMES at most (a test aid).
	const TArray<String>& GetStarted() const { return m_aStarted; }
	void ClearStarted() { m_aStarted.RemoveAll(); }

private:
	void AddThread(const DBRef& block);
	void DropThreads();

	DBRef m_Script;
	TSmartPtr<CDBNode> m_spVariables;
	IFlowWorld* m_pWorld = nullptr;
	TWeakRef<CRefObject> m_Owner;
	TArray<TSmartPtr<CFlowThread>> m_aThreads;
	TArray<String> m_aStarted;
	Real m_fTime = 0.0f;
	UI32 m_uiSetupCount = 0;
	bool m_bUpdating = false;
	bool m_bDetached = false;
	bool m_bLoggedThreadLimit = false;
	bool m_bLoggedUpdateLimit = false;
};

} // namespace vorn
