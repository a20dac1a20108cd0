/*
 * Implements the instructions of flow scripts as database nodes that act on the CFlowThread passed
 * to them. Start does an instruction's work, Update and IsDone handle waiting, and Exit moves the
 * thread on, either past the node with Advance or into a block of children with EnterBlock.
 * Commands become console lines for the installed host, while sets, conditions and cycles work on
 * values reached through the thread. RegisterFlowNodeTypes makes the types known to a database.
 */
#include "game/flow/FlowInstructions.h"

#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/flow/FlowAppHost.h"
#include "game/flow/FlowMachine.h"
#include "game/flow/FlowThread.h"
#include "game/flow/FlowValues.h"
#include "game/flow/FlowWorld.h"

#include <cstdio>
#include <cstring>

namespace vorn {

namespace {

// The id is what registration looks up, so two kinds sharing one would leave the second without a
// creator. The objective ids differ just in their last letter.
constexpr SDBKind kFlowInstrKind = {FourCC("fINS"), "f_instr"};
constexpr SDBKind kFlowCmdKind = {FourCC("fCMD"), "f_cmd"};
constexpr SDBKind kFlowSignalKind = {FourCC("fSGN"), "f_signal"};
constexpr SDBKind kFlowSyncCmdKind = {FourCC("fSCM"), "f_sync_cmd"};
constexpr SDBKind kFlowWaitKind = {FourCC("fWAI"), "f_wait"};
constexpr SDBKind kFlowCycleKind = {FourCC("fCYC"), "f_cycle"};
constexpr SDBKind kFlowSetKind = {FourCC("fSET"), "f_set"};
constexpr SDBKind kFlowIfKind = {FourCC("f_IF"), "f_if"};
constexpr SDBKind kFlowElseIfKind = {FourCC("fEIF"), "f_else_if"};
constexpr SDBKind kFlowElseKind = {FourCC("fELS"), "f_else"};
constexpr SDBKind kFlowActorKind = {FourCC("fACT"), "f_actor"};
constexpr SDBKind kFlowDialogKind = {FourCC("fDIA"), "f_dialog"};
constexpr SDBKind kFlowDiaKind = {FourCC("fDI2"), "f_dia"};
constexpr SDBKind kFlowCommentKind = {FourCC("fCMT"), "f_comment"};
constexpr SDBKind kFlowObjNewKind = {FourCC("fOBn"), "f_obj_new"};
constexpr SDBKind kFlowObjCompleteKind = {FourCC("fOBc"), "f_obj_complete"};
constexpr SDBKind kFlowObjFailKind = {FourCC("fOBf"), "f_obj_fail"};
constexpr SDBKind kFlowObjRemoveKind = {FourCC("fOBr"), "f_obj_remove"};

// Names a cycle without a name of its own; one count for the process.
UI32 s_uiFlowCycleCounter = 0;
// Names that could not go into a command line are told once.
bool s_bFlowLoggedUnsafeName = false;

// What may stand in a console line unquoted: letters, digits, "_", "-", ".".
bool FlowIsSafeName(const String& name) {
	if (name.IsEmpty())
		return false;
	for (const char* p = name.GetText(); *p; ++p) {
		const char c = *p;
		// Spelled out as ranges so that the locale plays no part; bytes outside ASCII, as in
		// accented names, are refused.
		const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
			c == '-' || c == '.';
		if (!ok)
			return false;
	}
	return true;
}

} // namespace

// The second argument is the base class: signals and sync commands build on CDBFlowCmd and so
// share Substitute, and else-if builds on CDBFlowIf.
VORN_DEFINE_DBNODE(CDBFlowInstruction, CDBNode, kFlowInstrKind);
VORN_DEFINE_DBNODE(CDBFlowCmd, CDBFlowInstruction, kFlowCmdKind);
VORN_DEFINE_DBNODE(CDBFlowSignal, CDBFlowCmd, kFlowSignalKind);
VORN_DEFINE_DBNODE(CDBFlowSyncCmd, CDBFlowCmd, kFlowSyncCmdKind);
VORN_DEFINE_DBNODE(CDBFlowWait, CDBFlowInstruction, kFlowWaitKind);
VORN_DEFINE_DBNODE(CDBFlowCycle, CDBFlowInstruction, kFlowCycleKind);
VORN_DEFINE_DBNODE(CDBFlowSet, CDBFlowInstruction, kFlowSetKind);
VORN_DEFINE_DBNODE(CDBFlowIf, CDBFlowInstruction, kFlowIfKind);
VORN_DEFINE_DBNODE(CDBFlowElseIf, CDBFlowIf, kFlowElseIfKind);
VORN_DEFINE_DBNODE(CDBFlowElse, CDBFlowInstruction, kFlowElseKind);
VORN_DEFINE_DBNODE(CDBFlowActor, CDBFlowInstruction, kFlowActorKind);
VORN_DEFINE_DBNODE(CDBFlowDialog, CDBFlowInstruction, kFlowDialogKind);
VORN_DEFINE_DBNODE(CDBFlowDia, CDBFlowInstruction, kFlowDiaKind);
VORN_DEFINE_DBNODE(CDBFlowComment, CDBFlowInstruction, kFlowCommentKind);
VORN_DEFINE_DBNODE(CDBFlowObjectiveNew, CDBFlowInstruction, kFlowObjNewKind);
VORN_DEFINE_DBNODE(CDBFlowObjectiveComplete, CDBFlowInstruction, kFlowObjCompleteKind);
VORN_DEFINE_DBNODE(CDBFlowObjectiveFail, CDBFlowInstruction, kFlowObjFailKind);
VORN_DEFINE_DBNODE(CDBFlowObjectiveRemove, CDBFlowInstruction, kFlowObjRemoveKind);

// The default way out. The flag tells the thread whether a condition has just failed;
// CDBFlowIf::Exit passes true for that.
void CDBFlowInstruction::Exit(CFlowThread& thread) { thread.Advance(false); }

// ---- commands ----

CDBFlowCmd::CDBFlowCmd() { SetString("cmd", "", &m_strCmd); }

// Appends to out, so a prefix already there stays. With an owner named bob, "say @me@ hi" becomes
// "say bob hi". A doubled "@@" or a lone "@" at the end stops the line there: "a @@ b" gives "a ".
void CDBFlowCmd::Substitute(CFlowThread& thread, String& out) const {
	const char* p = m_strCmd.GetText();
	while (*p) {
		if (*p != '@') {
			// The run up to the next '@' goes in at once.
			const char* pRun = p;
			while (*p && *p != '@')
				++p;
			out.Append(pRun, I32(p - pRun));
			continue;
		}
		++p;
		if (!*p || *p == '@')
			return;
		const char* pClose = p;
		while (*pClose && *pClose != '@')
			++pClose;
		// The whole token must match. Any other one, such as "@you@", vanishes from the line, as
		// does "@me@" when there is no world, owner or name.
		if (pClose - p == 2 && p[0] == 'm' && p[1] == 'e') {
			IFlowWorld* pWorld = thread.GetWorld();
			CFlowMachine* pMachine = thread.GetMachine();
			CRefObject* pOwner = pMachine ? pMachine->GetOwner() : nullptr;
			String name;
			if (pWorld && pOwner && pWorld->GetFlowCharacterName(pOwner, name)) {
				// The name goes into a console line as it stands, so one that
				// could end the command or open a quote is left out.
				if (FlowIsSafeName(name))
					out.Append(name);
				else if (!s_bFlowLoggedUnsafeName) {
					s_bFlowLoggedUnsafeName = true;
					if (CPlatform* pPlatform = CPlatform::Get())
						pPlatform->LogMessage("flow: owner name '%s' left out of a command\n", name.GetText());
				}
			}
		}
		// A token without its closing "@" has still been replaced above, so "say @me" works. Going
		// on would step past the terminating zero.
		if (!*pClose)
			return;
		p = pClose + 1;
	}
}

void CDBFlowCmd::ExecuteOnChildConsole(const String& line) {
	IFlowAppHost* pHost = GetFlowAppHost();
	if (!pHost)
		return;
	// The line gets a console of its own over the host's, gone on return. Its result is not read,
	// unlike in CDBFlowSyncCmd, which runs on the host's console.
	CDBConsole child(&pHost->GetConsole());
	child.Execute(line.GetText());
}

void CDBFlowCmd::Start(CFlowThread& thread) {
	String line;
	Substitute(thread, line);
	ExecuteOnChildConsole(line);
}

void CDBFlowSignal::Start(CFlowThread& thread) {
	// The trailing space keeps the substituted text apart as the argument: "door" runs as "signal
	// door".
	String line("signal ");
	Substitute(thread, line);
	ExecuteOnChildConsole(line);
}

// Evaluates the line again on each call, so a command used here must bear being repeated. A line
// with a dot is read as a value, another is executed and its result parsed; anything but 0 means
// done.
bool CDBFlowSyncCmd::IsDone(CFlowThread& thread) {
	// The scans below are repeated just when the text has changed. The flag is needed because an
	// empty command would equal the empty remembered text before the first scan.
	if (!m_bCmdSeen || !m_strCmdSeen.Equals(m_strCmd)) {
		m_strCmdSeen = m_strCmd;
		m_bCmdSeen = true;
		// A text cut short by a zero goes through Substitute too, which stops there.
		m_bCmdSubstitutes = std::strchr(m_strCmd.GetText(), '@') != nullptr ||
			std::strlen(m_strCmd.GetText()) != size_t(m_strCmd.GetLength());
		m_bCmdDotted = std::strchr(m_strCmd.GetText(), '.') != nullptr;
	}
	// Without "@" the line is the field's text, shared rather than copied
	// (and kept alive should the command set the field again).
	String line;
	bool bDotted = m_bCmdDotted;
	if (m_bCmdSubstitutes) {
		Substitute(thread, line);
		// Looked for again after substitution, because the owner's name may itself contain a dot.
		bDotted = std::strchr(line.GetText(), '.') != nullptr;
	} else
		line = m_strCmd;
	if (bDotted)
		return GetValue(thread, line) != 0;
	// Dotted lines have been answered by now, so they work without a host.
	IFlowAppHost* pHost = GetFlowAppHost();
	if (!pHost)
		return false;
	CDBConsole& console = pHost->GetConsole();
	console.Execute(line.GetText());
	return ParseInteger(console.GetResult().GetText()) != 0;
}

// ---- wait ----

CDBFlowWait::CDBFlowWait() { SetReal("dur", 0.0f, &m_fDuration); }

// The countdown is kept in the thread, not the node, so threads waiting on the same node do not
// disturb each other.
void CDBFlowWait::Start(CFlowThread& thread) { thread.WaitTimer() = m_fDuration; }

// A duration of 0.5 with steps of 0.2 leaves 0.3, then 0.1, then 0 rather than -0.1, so the third
// update ends the wait.
void CDBFlowWait::Update(CFlowThread& thread, Real dt) {
	Real& timer = thread.WaitTimer();
	timer -= dt;
	if (timer < 0.0f)
		timer = 0.0f;
}

// A zero or negative duration counts as done before any update.
bool CDBFlowWait::IsDone(CFlowThread& thread) { return thread.WaitTimer() <= 0.0f; }

// ---- cycle ----

CDBFlowCycle::CDBFlowCycle() { SetBool("rand", false, &m_bRandom); }

// Enters one child per visit and remembers the next in a variable named after the node. In order,
// three children give 0, 1, 2; the stored 3 is then out of range and starts again at 0.
void CDBFlowCycle::Exit(CFlowThread& thread) {
	// The name is also the variable's key, so unnamed cycles would otherwise share one position.
	// The buffer has room for the prefix and a ten-digit count.
	if (GetName().IsEmpty()) {
		char name[24];
		std::snprintf(name, sizeof(name), "my_cyc%u", s_uiFlowCycleCounter++);
		SetName(name);
	}
	CFlowMachine* pMachine = thread.GetMachine();
	// Without variables there is nowhere to keep the position, so the cycle is passed over.
	if (!pMachine || !pMachine->GetVariableNode()) {
		thread.Advance(false);
		return;
	}
	const UI32 count = GetChildCount();
	// A negative value turns into a huge unsigned one, so the range check sends it to child 0 too.
	UI32 which = UI32(GetValue(thread, GetName()));
	if (which >= count)
		which = 0;
	if (count == 0) {
		thread.Advance(false);
		return;
	}
	UI32 next = which + 1;
	// The random step is added to the usual 1. With four children, child 2 and a draw of 2, next
	// is 5 and wraps to 1. Two children just alternate, without a draw.
	if (m_bRandom) {
		if (count >= 3) {
			CMathDevice* pMath = GetMathDevice();
			next += pMath ? pMath->RandomInt(count - 1) : 0;
		}
		if (next >= count)
			next -= count;
	}
	// Stores the child for the next visit before entering the current one.
	SetValue(thread, GetName(), I32(next));
	thread.EnterBlock(DBRef(GetChild(which)), 0);
}

// ---- set ----

CDBFlowSet::CDBFlowSet() {
	SetString("a", "", &m_strA);
	SetString("b", "", &m_strB);
	SetString("op", "+", &m_strOp);
	SetString("c", "", &m_strC);
}

// Looks at the first character of the operator alone, so "+=" adds like "+"; an unknown or empty
// one gives 0. The unsigned copies make overflow wrap, where signed overflow would be undefined:
// 2147483647 + 1 gives -2147483648.
I32 CDBFlowSet::Compute(I32 b, const String& op, I32 c) {
	const UI32 ub = UI32(b), uc = UI32(c);
	switch (op.IsEmpty() ? '\0' : op.GetText()[0]) {
	case '+':
		return I32(ub + uc);
	case '-':
		return I32(ub - uc);
	case '*':
		return I32(ub * uc);
	case '/':
		if (c == 0)
			return 0;
		// The one quotient that does not fit wraps back to itself.
		if (c == -1)
			return I32(0u - ub);
		// Division cuts towards zero and the remainder takes the sign of b: -7 / 2 is -3 and -7 %
		// 2 is -1.
		return b / c;
	case '%':
		// Any remainder by -1 is 0, and asking the processor for it with the lowest integer is
		// undefined in C++.
		if (c == 0 || c == -1)
			return 0;
		return b % c;
	case '&':
		return I32(ub & uc);
	case '|':
		return I32(ub | uc);
	case '^':
		return I32(ub ^ uc);
	default:
		return 0;
	}
}

void CDBFlowSet::Start(CFlowThread& thread) {
	// Both operands are read before the write, so the target may also be an operand, as in adding
	// 1 to a counter.
	const I32 b = m_OperandB.Read(thread, m_strB);
	const I32 c = m_OperandC.Read(thread, m_strC);
	m_OperandA.Write(thread, m_strA, Compute(b, m_strOp, c));
}

// ---- conditions ----

CDBFlowIf::CDBFlowIf() {
	SetString("a", "", &m_strA);
	SetString("op", "!=", &m_strOp);
	SetString("b", "", &m_strB);
}

// Each character sets a flag, in any order, and "!" inverts the outcome. "<=" with 3 and 3 holds
// through "=", and "!=" with 3 and 3 does not. An empty operator is never taken, a lone "!"
// always.
bool CDBFlowIf::IsTaken(I32 a, const String& op, I32 b) {
	bool negate = false, less = false, equal = false, greater = false;
	for (const char* p = op.GetText(); *p; ++p) {
		negate = negate || *p == '!';
		less = less || *p == '<';
		equal = equal || *p == '=';
		greater = greater || *p == '>';
	}
	const bool holds = (equal && a == b) || (less && a < b) || (greater && a > b);
	return holds != negate;
}

// A failed condition advances with true. A taken one without children advances with false, so it
// does not count as failed just for being empty.
void CDBFlowIf::Exit(CFlowThread& thread) {
	const I32 a = m_OperandA.Read(thread, m_strA);
	const I32 b = m_OperandB.Read(thread, m_strB);
	if (!IsTaken(a, m_strOp, b))
		thread.Advance(true);
	else if (GetChildCount() == 0)
		thread.Advance(false);
	else
		thread.EnterBlock(DBRef(this), 0);
}

// Tests nothing itself: a thread that gets here takes the branch.
void CDBFlowElse::Exit(CFlowThread& thread) {
	if (GetChildCount() == 0)
		thread.Advance(false);
	else
		thread.EnterBlock(DBRef(this), 0);
}

// ---- dialogue and objectives: data only ----

CDBFlowActor::CDBFlowActor() {
	SetString("who", "", &m_strWho);
	SetString("act", "", &m_strAct);
	SetString("gen", "", &m_strGen);
	SetString("loc", "", &m_strLoc);
	SetString("txt", "", &m_strTxt);
}

CDBFlowDialog::CDBFlowDialog() {
	SetString("who", "", &m_strWho);
	SetString("emo", "", &m_strEmo);
	SetString("loc", "", &m_strLoc);
	SetString("txt", "", &m_strTxt);
	SetReal("t", -1.0f, &m_fTime);
}

CDBFlowDia::CDBFlowDia() {
	SetString("cmd", "", &m_strCmd);
	SetReal("t", -1.0f, &m_fTime);
}

CDBFlowComment::CDBFlowComment() {
	SetString("who", "", &m_strWho);
	SetString("loc", "", &m_strLoc);
	SetString("txt", "", &m_strTxt);
	SetBool("sync", false, &m_bSync);
}

CDBFlowObjective::CDBFlowObjective() { SetString("obj", "", &m_strObjective); }

// ---- registration ----

void RegisterFlowNodeTypes(CDatabase& database) {
	// A node type missing from this list gets neither a creator nor a type name.
	CObjectCreator* const creators[] = {&CDBFlowInstruction::s_Creator, &CDBFlowCmd::s_Creator,
		&CDBFlowSignal::s_Creator, &CDBFlowSyncCmd::s_Creator, &CDBFlowWait::s_Creator, &CDBFlowCycle::s_Creator,
		&CDBFlowSet::s_Creator, &CDBFlowIf::s_Creator, &CDBFlowElseIf::s_Creator, &CDBFlowElse::s_Creator,
		&CDBFlowActor::s_Creator, &CDBFlowDialog::s_Creator, &CDBFlowDia::s_Creator, &CDBFlowComment::s_Creator,
		&CDBFlowObjectiveNew::s_Creator, &CDBFlowObjectiveComplete::s_Creator, &CDBFlowObjectiveFail::s_Creator,
		&CDBFlowObjectiveRemove::s_Creator};
	for (CObjectCreator* pCreator : creators) {
		// The check lets the function run again on the same database without adding a creator
		// twice. Type names are registered on each call, since that function takes no database.
		if (!database.GetObjectFactory().FindCreator(pCreator->GetClassId()))
			database.RegisterCreator(pCreator);
		RegisterDBNodeTypeName(pCreator->GetTypeName());
	}
}

} // namespace vorn
