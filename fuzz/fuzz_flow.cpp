// Builds a flow script from the input (the eighteen instruction types nested
// in blocks, fields with "@" names, dotted values, hexadecimal literals,
// "mission" values and "signal mission" starts of any block, random "once"
// and "exclusive") and runs it for 600 frames at steps of 0 to 0.1 s on a
// fake world and a test console. Checks: no crash or sanitizer report, and
// never more threads than the machine's limit.
#include "fuzz/FuzzHelpers.h"
#include "tests/flow/FlowRig.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using namespace vorn;

// Names the blocks OnStart and b1 to b5, so "b5" in the command table is the last block that
// exists, while "b0" matches none and tries the path of an unknown block.
constexpr int kFlowFuzzBlocks = 6;
constexpr int kFlowFuzzFrames = 600;

// These serve both as node names and as the values of "a", "b" and "c". The last two sit at the
// edges of 32 bits: 4294967297 is 2^32 + 1 and 2147483647 is the largest signed value.
const char* const kFlowFuzzTexts[] = {"", "1", "0x1f", "5x10", "-1", " 7", "my_a", "me_a", "tmp_b", "all_c",
	"my_a.b", "me.IsBroken", "ME.isstateon", "hero.IsBroken", "crate.IsStateOn", "mission.signal.3.on",
	"mission.signal.300.off", "mission.signal.3", "mission", "@me@", "my_cyc0", "4294967297", "2147483647"};
const char* const kFlowFuzzOps[] = {"+", "-", "*", "/", "%", "&", "|", "^", "=", "", "!=", "<", "<=", ">", ">=", "<>",
	"!<", "!", "=="};
const char* const kFlowFuzzCmds[] = {"rig_mark @me@ x", "rig_mark @@ y", "rig_mark @me", "signal mission b0",
	"signal mission b1", "signal mission b5", "mission b0", "mission b2", "mission b3", "mission nothing",
	"my_a.x", "mission.signal.3.on", "rig_mark @ME@ @me@@", "", "@", "light 3 on"};

// N comes from the array itself, so a table can grow without a change here, up to the 256 entries
// one byte can reach. With the 23 texts, byte 25 picks entry 2, "0x1f".
template <size_t N> const char* FlowFuzzPick(fuzz::CSteer& steer, const char* const (&table)[N]) {
	return table[steer.Next() % N];
}

// Declared ahead because filling a node and making an instruction call each other.
CDBNodePtr FlowFuzzInstruction(fuzz::CSteer& steer, int depth);

// Adds up to four instructions, one level deeper than depth. The input running out ends the loop
// early, which keeps the tree's size tied to the input's length.
void FlowFuzzFill(fuzz::CSteer& steer, CDBNode* pParent, int depth) {
	const int count = steer.Next() % 5;
	for (int i = 0; i < count && steer.More(); ++i)
		if (CDBNodePtr spChild = FlowFuzzInstruction(steer, depth + 1))
			pParent->AddChild(spChild);
}

CDBNodePtr FlowFuzzInstruction(fuzz::CSteer& steer, int depth) {
	CDBNodePtr spNode;
	// 0 to 17 are the instruction types; 18 falls to the default, a plain node that is no
	// instruction, so the machine also meets foreign children.
	const int kind = steer.Next() % 19;
	switch (kind) {
	case 0: spNode = MakeRef<CDBFlowInstruction>(); break;
	case 1: spNode = MakeRef<CDBFlowCmd>(); break;
	case 2: spNode = MakeRef<CDBFlowSignal>(); break;
	case 3: spNode = MakeRef<CDBFlowSyncCmd>(); break;
	case 4: spNode = MakeRef<CDBFlowWait>(); break;
	case 5: spNode = MakeRef<CDBFlowCycle>(); break;
	case 6: spNode = MakeRef<CDBFlowSet>(); break;
	case 7: spNode = MakeRef<CDBFlowIf>(); break;
	case 8: spNode = MakeRef<CDBFlowElseIf>(); break;
	case 9: spNode = MakeRef<CDBFlowElse>(); break;
	case 10: spNode = MakeRef<CDBFlowActor>(); break;
	case 11: spNode = MakeRef<CDBFlowDialog>(); break;
	case 12: spNode = MakeRef<CDBFlowDia>(); break;
	case 13: spNode = MakeRef<CDBFlowComment>(); break;
	case 14: spNode = MakeRef<CDBFlowObjectiveNew>(); break;
	case 15: spNode = MakeRef<CDBFlowObjectiveComplete>(); break;
	case 16: spNode = MakeRef<CDBFlowObjectiveFail>(); break;
	case 17: spNode = MakeRef<CDBFlowObjectiveRemove>(); break;
	default: spNode = MakeRef<CDBNode>(); break;
	}
	// From here every kind reads its bytes in the same order and gets every field, whether it uses
	// it or not. A read added or moved changes what saved inputs build.
	if (steer.Next() & 1)
		spNode->SetName(FlowFuzzPick(steer, kFlowFuzzTexts));
	spNode->SetString("cmd", FlowFuzzPick(steer, kFlowFuzzCmds));
	spNode->SetString("a", FlowFuzzPick(steer, kFlowFuzzTexts));
	spNode->SetString("b", FlowFuzzPick(steer, kFlowFuzzTexts));
	spNode->SetString("c", FlowFuzzPick(steer, kFlowFuzzTexts));
	spNode->SetString("op", FlowFuzzPick(steer, kFlowFuzzOps));
	// Runs from -0.5 (byte 0) over 0 (byte 32) to about 3.48 (byte 255), so negative and zero
	// durations occur too.
	spNode->SetReal("dur", Real(steer.Next()) / 64.0f - 0.5f);
	spNode->SetBool("rand", steer.Next() & 1);
	// Bodies of conditions, blocks of cycles, and children of anything else.
	if (depth < 4) {
		// A cycle's children are plain nodes that hold the instructions. They get the cycle's own
		// depth, so these wrappers do not count towards the nesting limit.
		if (kind == 5) {
			const int blocks = steer.Next() % 4;
			for (int i = 0; i < blocks && steer.More(); ++i) {
				CDBNodePtr spBlock = MakeRef<CDBNode>();
				FlowFuzzFill(steer, spBlock, depth);
				spNode->AddChild(spBlock);
			}
		} else {
			FlowFuzzFill(steer, spNode, depth);
		}
	}
	return spNode;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	fuzz::CSteer steer(data, size);
	// Console and world are declared before the machine's reference, so they are still alive when
	// that reference is released.
	test::CFlowTestConsole console;
	test::CFlowFakeWorld world;
	world.Place("hero", "Ana");
	world.Place("crate");
	world.Place("mission");
	TSmartPtr<CFlowMachine> spMachine = MakeRef<CFlowMachine>();
	world.m_pMachine = spMachine;
	console.m_pMachine = spMachine;
	console.m_DefaultResult = (steer.Next() & 1) ? "0" : "0x1";

	CDBNodePtr spScript = MakeRef<CDBNode>();
	for (int b = 0; b < kFlowFuzzBlocks; ++b) {
		CDBNodePtr spBlock = MakeRef<CDBNode>();
		// The built name is a temporary that lives only until this statement ends, so its pointer
		// must not be kept for later.
		spBlock->SetName(b == 0 ? "OnStart" : ("b" + std::to_string(b)).c_str());
		// One bit per option: 13 (binary 1101) sets "once" and the list "hero,,crate" but leaves
		// "exclusive" out. Bit 3 has no effect without bit 2. The empty entries in both lists are
		// deliberate input.
		const uint8_t flags = steer.Next();
		if (flags & 1)
			spBlock->SetBool("once", true);
		if (flags & 2)
			spBlock->SetBool("exclusive", false);
		if (flags & 4)
			spBlock->SetString("stop_if_not_friendly", (flags & 8) ? "hero,,crate" : ",,hero");
		// Depth 0 gives the block's instructions depth 1; those at depth 4 get no children, so at
		// most four levels nest.
		FlowFuzzFill(steer, spBlock, 0);
		spScript->AddChild(spBlock);
	}
	spMachine->Setup(&world, DBRef(spScript), (steer.Next() & 1) ? world.FindFlowObject(String("hero")) : nullptr);
	for (int frame = 0; frame < kFlowFuzzFrames; ++frame) {
		const Real dt = Real(steer.Next()) / 255.0f * 0.1f;
		// True on frames 0, 64 and so on to 576: ten triggers per run, each before that frame's
		// update.
		if ((frame & 63) == 0)
			spMachine->Trigger(String(("b" + std::to_string(steer.Next() % kFlowFuzzBlocks)).c_str()));
		spMachine->Update(dt);
		// Tested after each update, since a count that rose too high and fell again would not show
		// at the end.
		if (spMachine->GetThreadCount() > CFlowMachine::MAX_THREADS)
			std::abort();
		// Emptied each frame so that the marks do not pile up over the run.
		console.m_Marks.clear();
	}
	return 0;
}
