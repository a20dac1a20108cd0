// The program's own command lines on a running campaign: "help", "ls" and
// "dir" with paths and the "r" flag, and every "sim" command with arguments
// drawn from the database's own names, numbers, tag lists and stray bytes.
// The campaign is made once from the command fixture, written as a node
// stream and read back, and that tree is copied back in before every input
// that follows "sim" lines, so each input starts from the same state without
// reading text again.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBNode.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/platform/time/TimeDevice.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "fuzz/FuzzHelpers.h"
#include "tests/TestPaths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace vorn;
using fuzz::CSteer;

namespace {

const char* const kSimWords[] = {"deploy", "evac", "poi", "event", "event_option", "scenario_victory",
	"scenario_retreat", "scenario_defeat", "round", "generate", "recruit", "unrecruit", "assign", "recall", "heal",
	"exposure", "move_plan", "move_start", "move_stop", "move_pause", "funds", "bio", "tech", "doc",
	"upgrade_capacity", "upgrade_efficiency", "downgrade_capacity", "downgrade_efficiency", "upgrade_weapon",
	"upgrade_armor", "evolve", "force_evolve", "cleanse", "retire", "outfit", "refund", "refund_all", "squad_add_item",
	"speech", "read", "claim", "dismiss", "progress", "funding", "endgame", "explore", "prepare_deploy", "test_deck",
	"editor", "advance", "lock", "unlock", "tag", "doit", "intro", "outro", "teleport", "fulfill", "prepare",
	"launch", "sanity", "stats", "nosuchcommand"};
const char* const kNumbers[] = {"0", "1", "-1", "2", "3", "7", "100", "-100", "99999", "2147483647", "-2147483648",
	"4294967296", "0.5", "-2.5", "1e9", "0x10"};
const char* const kOddities[] = {"\"a,b\"", "\"veteran2,wounded-1\"", "\"\"", "squad", "player", "..", ".", "/",
	"\"x\\\"y\"", "#", "{", "}", ";", "r", "é", "\xff"};

class CFixedClock : public CTimeDevice {
public:
	void GetLocalDateTime(SDateTime& out) const override { out = {2020, 1, 2, 13, 45, 30}; }
};

struct SWorld {
	std::string m_Documents;
	CPlatform m_Platform;
	CFixedClock m_Clock;
	CApp m_App;
	// The campaign as it was started, and the tree read back from its node
	// stream: what every input starts from.
	CMemoryStream m_Snapshot;
	CDBNodePtr m_spPristine;
	std::vector<std::string> m_Names;

	SWorld()
		// A documents folder of its own: "sim stats" writes its tables there.
		: m_Documents(fuzz::ScratchFolder("commands").string()),
		  m_Platform(vorn::test::SourcePath("/tests/fixtures"), m_Documents.c_str()), m_Snapshot(0, true, 4096) {
		// The start-up registers the application's commands.
		if (!m_App.Init())
			std::abort();
		CDatabase& db = *m_App.GetDatabase();
		{
			CDBConsole loader(&db, 0);
			loader.ExecuteFileAt("sim/commands.hxx", db.GetRoot(), false);
		}
		SetTimeDevice(&m_Clock);
		GetMathDevice()->Seed(1);
		if (!m_App.StartCampaign("easy") || !db.WriteNode(&m_Snapshot, m_App.GetCampaign()))
			std::abort();
		m_Snapshot.Seek(0, SEEK_ORIGIN_START);
		m_spPristine = db.ReadNode(&m_Snapshot);
		// Restoring copies this tree, which is cheaper than reading the
		// stream again; every node class of a campaign can be copied.
		if (!m_spPristine || fuzz::CheckTree(m_spPristine) != fuzz::CheckTree(m_spPristine->Clone()))
			std::abort();
		// The names the tree holds are the arguments worth trying.
		std::set<std::string> names;
		std::vector<CDBNode*> open{db.GetRootNode()};
		while (!open.empty() && names.size() < 600) {
			CDBNode* pNode = open.back();
			open.pop_back();
			if (!pNode->GetName().IsEmpty())
				names.insert(pNode->GetName().GetText());
			for (UI32 i = 0; i < pNode->GetNumChildren(); ++i)
				open.push_back(pNode->GetChildAt(i));
		}
		m_Names.assign(names.begin(), names.end());
	}
	~SWorld() { SetTimeDevice(nullptr); }
};

SWorld& World() {
	static SWorld* s_pWorld = [] {
		SWorld* pWorld = new SWorld();
		std::atexit([] {
			std::error_code ec;
			std::filesystem::remove_all(World().m_Documents, ec);
		});
		return pWorld;
	}();
	return *s_pWorld;
}

template <size_t N>
const char* Pick(const char* const (&list)[N], CSteer& steer) {
	return list[steer.Next() % N];
}

std::string Argument(CSteer& steer, const SWorld& world) {
	const uint8_t kind = steer.Next();
	switch (kind % 5) {
	case 0:
	case 1:
		return world.m_Names.empty() ? "x" : world.m_Names[(size_t(kind) * 256 + steer.Next()) % world.m_Names.size()];
	case 2:
		return Pick(kNumbers, steer);
	case 3:
		return Pick(kOddities, steer);
	default: {
		std::string raw;
		for (uint8_t n = steer.Next() % 8; n > 0; --n) {
			const char c = char(steer.Next());
			raw += (c == 0 || c == '\n') ? 'z' : c;
		}
		return raw;
	}
	}
}

std::string Line(CSteer& steer, const SWorld& world) {
	const uint8_t op = steer.Next();
	std::string line;
	switch (op % 8) {
	case 0:
		return "help";
	case 1:
	case 2: {
		line = (op & 0x10) ? "dir" : "ls";
		const uint8_t form = steer.Next() % 4;
		if (form == 1)
			line += " /";
		else if (form == 2)
			line += " .";
		if (form != 0) {
			for (uint8_t n = steer.Next() % 3; n > 0; --n)
				line += (line.back() == '/' || line.back() == '.' ? "" : ".") + Argument(steer, world);
		}
		// A recursive listing of the whole database costs more than the
		// rest of an input and reaches no new code: "r" goes only with a path.
		if ((op & 0x20) && form != 0 && line.back() != '/' && line.back() != '.')
			line += " r";
		return line;
	}
	default: {
		line = "sim ";
		line += Pick(kSimWords, steer);
		for (uint8_t n = steer.Next() % 4; n > 0; --n)
			line += " " + Argument(steer, world);
		return line;
	}
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 4096)
		return 0;
	SWorld& world = World();
	CDatabase& db = *world.m_App.GetDatabase();
	GetMathDevice()->Seed(1);
	// "help", "ls" and "dir" change nothing, so only an input after one that
	// ran "sim" lines needs the campaign back.
	static bool s_bChanged = true;
	if (s_bChanged) {
		const DBRef campaign = world.m_App.GetCampaign();
		campaign.GetNode()->TakeFrom(world.m_spPristine->Clone(), true);
		if (!world.m_App.GetSimulation()->Init(campaign))
			std::abort();
		s_bChanged = false;
	}

	CSteer steer(data, size);
	CDBConsole& console = world.m_App.GetConsole();
	bool bStats = false;
	for (int lines = 0; lines < 6 && steer.More(); ++lines) {
		const std::string line = Line(steer, world);
		s_bChanged |= line.compare(0, 4, "sim ") == 0;
		bStats |= line.compare(0, 9, "sim stats") == 0;
		console.Execute(line.c_str());
	}
	// Its tables would pile up over a run.
	if (bStats) {
		std::error_code ec;
		std::filesystem::remove_all(world.m_Documents + "/sim_stats_log", ec);
	}
	fuzz::CheckTree(db.GetRootNode());
	return 0;
}
