// The program's own command lines on a running campaign: "help", "ls" and
// "dir" with paths and the "r" flag, and every "sim" command with arguments
// drawn from the database's own names, numbers, tag lists and stray bytes.
// The campaign is made once from the command fixture and restored from its
// node stream in memory before every input, so each input starts from the
// same state without reading text again.
#include "engine/core/io/MemoryStream.h"
#include "engine/db/DBNode.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "engine/platform/TimeDevice.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

using namespace vorn;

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
	CPlatform m_Platform;
	CFixedClock m_Clock;
	CApp m_App;
	CMemoryStream m_Snapshot;
	std::vector<std::string> m_Names;

	SWorld() : m_Platform(VORN_SOURCE_DIR "/tests/fixtures", VORN_SOURCE_DIR "/tests/fixtures"), m_Snapshot(0, true, 4096) {
		CDatabase& db = *m_App.GetDatabase();
		{
			CDBConsole loader(&db, 0);
			loader.ExecuteFileAt("sim/commands.hxx", db.GetRoot(), false);
		}
		SetTimeDevice(&m_Clock);
		GetMathDevice()->Seed(1);
		if (!m_App.StartScratchCampaign("easy") || !db.WriteNode(&m_Snapshot, m_App.GetCampaign()))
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
	static SWorld* s_pWorld = new SWorld();
	return *s_pWorld;
}

class CSteer {
public:
	CSteer(const uint8_t* data, size_t size) : m_pData(data), m_uSize(size), m_uAt(0) {}
	bool More() const { return m_uAt < m_uSize; }
	uint8_t Next() { return m_uAt < m_uSize ? m_pData[m_uAt++] : 0; }

private:
	const uint8_t* m_pData;
	size_t m_uSize;
	size_t m_uAt;
};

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
		if (op & 0x20)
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

void CheckTree(CDBNode* pRoot) {
	std::unordered_set<const CDBNode*> seen;
	std::vector<CDBNode*> open{pRoot};
	while (!open.empty()) {
		CDBNode* pNode = open.back();
		open.pop_back();
		if (!seen.insert(pNode).second)
			std::abort();
		for (UI32 i = 0; i < pNode->GetNumChildren(); ++i) {
			CDBNode* pChild = pNode->GetChildAt(i);
			if (!pChild || pChild->GetParentNode() != pNode)
				std::abort();
			open.push_back(pChild);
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
		world.m_Snapshot.Seek(0, SEEK_ORIGIN_START);
		const DBRef campaign = world.m_App.GetCampaign();
		if (!db.ReadNodeInto(&world.m_Snapshot, campaign, true) || !world.m_App.GetSimulation()->Init(campaign))
			std::abort();
		s_bChanged = false;
	}

	CSteer steer(data, size);
	CDBConsole& console = world.m_App.GetConsole();
	for (int lines = 0; lines < 6 && steer.More(); ++lines) {
		const std::string line = Line(steer, world);
		s_bChanged |= line.compare(0, 4, "sim ") == 0;
		console.Execute(line.c_str());
	}
	CheckTree(db.GetRootNode());
	return 0;
}
