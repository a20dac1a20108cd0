// The three debriefings' reports over a campaign whose "round_output",
// "expedition_output", "mailbox", "factions" and "squad" come from
// untrusted text (database lines: records of swapped types, huge and
// negative amounts, dangling operative names, quotes and "%" sequences),
// on the interface test rig (quads on a recording device): the round and
// expedition views and a mission report of any outcome are built and drawn
// for 10 frames. Must hold: no crash or sanitizer report, every quad drawn
// finite, and of the campaign's ui flags only "show_funds",
// "show_resources" and "show_round_output" written. One rig serves every
// input.
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "game/app/App.h"
#include "game/sim/Simulation.h"
#include "game/ui/mission/UIDebriefing.h"
#include "game/ui/mission/UIScenarioDebriefingCtrl.h"
#include "tests/ui/rig/UIRig.h"
#include "fuzz/FuzzHelpers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

using namespace vorn;

namespace {

void Check(bool ok, const char* what) {
	if (!ok) {
		std::fprintf(stderr, "fuzz_debriefing: %s\n", what);
		std::abort();
	}
}

struct SRigHolder {
	test::CUIRig rig;
	SRigHolder() {
		if (!rig.IsReady()) {
			std::fprintf(stderr, "fuzz_debriefing: the rig did not start: %s\n", rig.GetError().c_str());
			std::abort();
		}
	}
};

std::set<std::string> ParamNames(const DBRef& node) {
	std::set<std::string> names;
	const CMetaData* pMeta = node.Get();
	for (UI32 i = 0; pMeta && i < pMeta->GetParamCount(); ++i)
		names.insert(pMeta->GetParamName(i).GetText() ? pMeta->GetParamName(i).GetText() : "");
	return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	if (size > 16384)
		return 0;
	static SRigHolder* s_pHolder = new SRigHolder();
	test::CUIRig& rig = s_pHolder->rig;
	CDatabase* pDb = rig.App().GetDatabase();
	CSimulation* pSim = rig.App().GetSimulation();
	Check(pSim != nullptr, "no simulation");
	rig.Root().RemoveAllChildren();
	rig.RunFrame();
	const DBRef root = pDb->GetRoot();
	if (DBRef old = root.FindChild("fuzz_debriefing"); old.IsValid())
		old.RemoveFromParent();
	Check(pSim->Init(root.GetOrCreateChild("fuzz_debriefing")), "no campaign");
	const DBRef campaign = pSim->GetCampaignNode();
	for (const char* list : {"round_output", "expedition_output", "mailbox", "factions", "squad"})
		campaign.RemoveChild(list);
	const DBRef ui = pSim->GetUINode();
	const std::set<std::string> before = ParamNames(ui);

	const std::string input(reinterpret_cast<const char*>(data), size);
	{
		CDBConsole source(pDb, 0);
		source.SetCurrent(campaign);
		source.Execute("db");
		size_t start = 0;
		while (start <= input.size()) {
			const size_t end = input.find('\n', start);
			const std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
			if (line.rfind("#", 0) != 0)
				source.Execute(line.c_str());
			if (end == std::string::npos)
				break;
			start = end + 1;
		}
		source.Execute("#db");
	}
	if (!pSim->HasCampaign())
		return 0;

	const UI32 outcome = size ? UI32(data[0] % 5) : 0;
	rig.Root().AddChild(new UIRoundDebriefingView(), String("round"), rig.Root().GetFrame());
	rig.Root().AddChild(new UIExpeditionDebriefingView(), String("expedition"), rig.Root().GetFrame());
	rig.Root().AddChild(new UIScenarioDebriefingCtrl(DBRef(), outcome), String("mission"), Rect(0, 0, 936, 600));
	for (int frame = 0; frame < 10; ++frame) {
		rig.RunFrame();
		for (const test::SRigQuad& q : rig.Quads())
			Check(std::isfinite(q.x0) && std::isfinite(q.y0) && std::isfinite(q.x1) && std::isfinite(q.y1),
				"a quad that is not finite");
	}
	for (const std::string& name : ParamNames(pSim->GetUINode()))
		Check(before.count(name) || name == "show_funds" || name == "show_resources" || name == "show_round_output",
			"a ui flag the reports do not own was written");
	rig.Root().RemoveAllChildren();
	rig.RunFrame();
	return 0;
}
