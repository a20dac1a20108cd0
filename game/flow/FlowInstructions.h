/*
 * FlowInstructions.h: the instruction nodes of flow scripts, the eighteen
 * "f_" node types. A thread starts an instruction when it reaches it,
 * updates it every frame until it is done, then lets it move the thread on.
 * Commands run on a child console of the application's (IFlowAppHost);
 * conditions, cycles and sets read and write integers through the value
 * expressions of CDBFlowInstruction::GetValue and SetValue (FlowValues.cpp).
 * The dialogue and objective nodes carry their fields as data and complete
 * at once. Main thread only.
 */
#pragma once

#include "engine/db/DBNode.h"
#include "game/flow/FlowValues.h"

namespace vorn {

class CFlowThread;

class CDBFlowInstruction : public CDBNode {
	VORN_DECLARE_DBNODE(CDBFlowInstruction)
public:
	// Once, when a thread reaches the instruction.
	virtual void Start(CFlowThread& thread) { (void)thread; }
	// Every frame the instruction is current, the frame of Start included.
	virtual void Update(CFlowThread& thread, Real dt) {
		(void)thread;
		(void)dt;
	}
	virtual bool IsDone(CFlowThread& thread) {
		(void)thread;
		return true;
	}
	// In the frame the instruction is done: moves the thread on.
	virtual void Exit(CFlowThread& thread);
	// True for the nodes that continue a condition chain.
	virtual bool IsElse() const { return false; }
	// Writes the value through a variable or dotted name.
	virtual void SetValue(CFlowThread& thread, const String& name, I32 value);
	// A literal, a variable or a dotted name; 0 for what names nothing.
	virtual I32 GetValue(CFlowThread& thread, const String& expression);
};

class CDBFlowCmd : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowCmd)
public:
	CDBFlowCmd();
	void Start(CFlowThread& thread) override;
	// Appends "cmd" with "@me@" replaced by the name of an owner that is a
	// character (nothing for any other owner or name).
	void Substitute(CFlowThread& thread, String& out) const;
	const String& GetCmd() const { return m_strCmd; }

protected:
	// Runs the line on a child console of the application's.
	static void ExecuteOnChildConsole(const String& line);

	String m_strCmd;
};

class CDBFlowSignal : public CDBFlowCmd {
	VORN_DECLARE_DBNODE(CDBFlowSignal)
public:
	void Start(CFlowThread& thread) override;
};

// Done once its command answers a non-zero number, or its dotted value
// reads non-zero; the command runs again every frame until then.
class CDBFlowSyncCmd : public CDBFlowCmd {
	VORN_DECLARE_DBNODE(CDBFlowSyncCmd)
public:
	void Start(CFlowThread& thread) override { (void)thread; }
	bool IsDone(CFlowThread& thread) override;

private:
	// What "cmd" held when last looked at: a line without "@" is the line
	// itself every frame, with nothing to substitute.
	String m_strCmdSeen;
	bool m_bCmdSeen = false;
	bool m_bCmdSubstitutes = false;
	bool m_bCmdDotted = false;
};

class CDBFlowWait : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowWait)
public:
	CDBFlowWait();
	void Start(CFlowThread& thread) override;
	void Update(CFlowThread& thread, Real dt) override;
	bool IsDone(CFlowThread& thread) override;

private:
	Real m_fDuration = 0.0f;
};

// Runs one of its child blocks per visit, in turn or at random; the node's
// name is the variable that keeps the next one.
class CDBFlowCycle : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowCycle)
public:
	CDBFlowCycle();
	void Exit(CFlowThread& thread) override;

private:
	bool m_bRandom = false;
};

class CDBFlowSet : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowSet)
public:
	CDBFlowSet();
	void Start(CFlowThread& thread) override;
	// b op c, wrapping at 32 bits; a division by 0 gives 0.
	static I32 Compute(I32 b, const String& op, I32 c);

private:
	String m_strA;
	String m_strB;
	String m_strOp;
	String m_strC;
	CFlowOperand m_OperandA, m_OperandB, m_OperandC;
};

class CDBFlowIf : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowIf)
public:
	CDBFlowIf();
	void Exit(CFlowThread& thread) override;
	// Whether the branch of op over (a, b) is taken.
	static bool IsTaken(I32 a, const String& op, I32 b);

private:
	String m_strA;
	String m_strOp;
	String m_strB;
	CFlowOperand m_OperandA, m_OperandB;
};

class CDBFlowElseIf : public CDBFlowIf {
	VORN_DECLARE_DBNODE(CDBFlowElseIf)
public:
	bool IsElse() const override { return true; }
};

class CDBFlowElse : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowElse)
public:
	void Exit(CFlowThread& thread) override;
	bool IsElse() const override { return true; }
};

class CDBFlowActor : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowActor)
public:
	CDBFlowActor();

private:
	String m_strWho, m_strAct, m_strGen, m_strLoc, m_strTxt;
};

class CDBFlowDialog : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowDialog)
public:
	CDBFlowDialog();

private:
	String m_strWho, m_strEmo, m_strLoc, m_strTxt;
	Real m_fTime = -1.0f;
};

class CDBFlowDia : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowDia)
public:
	CDBFlowDia();

private:
	String m_strCmd;
	Real m_fTime = -1.0f;
};

class CDBFlowComment : public CDBFlowInstruction {
	VORN_DECLARE_DBNODE(CDBFlowComment)
public:
	CDBFlowComment();

private:
	String m_strWho, m_strLoc, m_strTxt;
	bool m_bSync = false;
};

// The four objective nodes share their one field.
class CDBFlowObjective : public CDBFlowInstruction {
public:
	CDBFlowObjective();

private:
	String m_strObjective;
};

class CDBFlowObjectiveNew : public CDBFlowObjective {
	VORN_DECLARE_DBNODE(CDBFlowObjectiveNew)
};

class CDBFlowObjectiveComplete : public CDBFlowObjective {
	VORN_DECLARE_DBNODE(CDBFlowObjectiveComplete)
};

class CDBFlowObjectiveFail : public CDBFlowObjective {
	VORN_DECLARE_DBNODE(CDBFlowObjectiveFail)
};

class CDBFlowObjectiveRemove : public CDBFlowObjective {
	VORN_DECLARE_DBNODE(CDBFlowObjectiveRemove)
};

class CDatabase;

// Hands the eighteen types to the database (creators and type names), once.
void RegisterFlowNodeTypes(CDatabase& database);

} // namespace vorn
