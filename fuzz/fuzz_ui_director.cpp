// The tutorial director over untrusted campaigns, on the interface test rig:
// one of the tutorial fixture's campaigns (tests/fixtures/ui/ui_tutorial.hxx)
// with any story phase, state, round and squad position, and a "ui" node
// filled with hostile entries (keys with quotes, ";", line ends, paths and
// "..", the director's own keys; counters huge, negative or of the wrong
// type; strings that would break a command line), then director frames in
// any context with outside messages between them. Must hold: no crash; the
// spy on the director's commands sees one line for each line the director
// runs, each with its command's token count; and the campaign outside its
// "ui" node exports byte-identical before and after the frames.
#include "engine/core/io/Log.h"
#include "engine/db/DBExport.h"
#include "game/app/App.h"
#include "game/ui/tutorial/UITutorialDirector.h"
#include "tests/ui/tutorial/UITutorialCampaign.h"
#include "fuzz/FuzzHelpers.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace vorn;
using fuzz::CSteer;

namespace {

const char* const kCampaigns[] = {"recruit", "deploy", "route", "hospital", "camp", "travel"};
const char* const kPhases[] = {"tutorial_a", "tutorial_b", "tutorial_c", "tutorial_e", "tutorial_intro", "act1",
	"act2", "tutorial", "", "no_such_phase", "../act1", "act1.x"};
const I32 kStates[] = {0, 1, 2, 3, 4, 5, -1, 99};
const UI32 kRounds[] = {0, 1, 2, 3, 4, 5, 100, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
const I32 kContexts[] = {1, 2, 4, 0, 3, -1};

// The director's own keys, and keys that are paths or would break a line.
const char* const kKeys[] = {"hint_armory_dayc", "hint_recruit_dayc", "mail_count_unread_prio",
	"mail_count_claimable_prio", "day3_notify_char", "day3_notify_msg", "day3_notify_station", "day3_notify_dismiss",
	"day3_notify_canceled", "day4_notify_msg", "day0_notify_char", "hint_hq_mail_1", "hint_spa_exp",
	"hint_deploy_poi_dismiss", "hint_map_swamp_dismiss", "drag_tut_recruitment_completed", "..", "../x", "a.b",
	"/game.ui.styles", "x\"y", "x;y", "x\ny", "sim", "ui"};
const char* const kTexts[] = {"", "TUT_COMMANDER", "hint_hq_mail_1", "hint_hq_mail_1\"", "headquarter",
	"head\"quarter", "a;ui_screen 1 1 0 0 0", "line\nend", "\\", "\"", "../x", "/game.ui.styles.x", "-5",
	"99999999999999999999", "0x10", "nodismiss", "\xff\xfe"};

std::string Pick(CSteer& steer, const char* const* list, size_t count) { return list[steer.Next() % count]; }

class CStringLog : public ILog {
public:
	void Printv(const char* pszFormat, va_list args) override {
		va_list copy;
		va_copy(copy, args);
		const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
		va_end(copy);
		if (n <= 0)
			return;
		std::vector<char> buffer(size_t(n) + 1);
		std::vsnprintf(buffer.data(), buffer.size(), pszFormat, args);
		m_Text.append(buffer.data(), size_t(n));
	}
	std::string m_Text;
};

// Everything but the campaign's "ui" node.
class CSkipUI : public IDumpFilter {
public:
	explicit CSkipUI(const DBRef& ui) : m_Ui(ui) {}
	I32 Accept(const DBRef& child) override { return child.Get() != m_Ui.Get(); }

private:
	DBRef m_Ui;
};

std::string Export(CSimulation& sim) {
	CStringLog log;
	CSkipUI filter(sim.GetUINode());
	SNodeDumpOptions options;
	options.bRecursive = true;
	options.bBlobData = true;
	options.pFilter = &filter;
	DumpNode(sim.GetCampaignNode(), &log, options);
	return log.m_Text;
}

void Fail(const char* what, const std::string& detail) {
	std::fprintf(stderr, "fuzz_ui_director: %s: %.300s\n", what, detail.c_str());
	std::abort();
}

// A command word of the director and its token counts.
bool IsDirectorLine(const std::string& word, size_t tokens) {
	if (word == "set_available_stations" || word == "set_attention_stations")
		return tokens >= 1;
	if (word == "set_hint_message")
		return tokens == 5;
	if (word == "set_station_hint")
		return tokens == 2 || tokens == 4;
	if (word == "set_button_hint")
		return tokens == 2 || tokens == 3;
	if (word == "ui_squad_pause")
		return tokens == 1;
	return false;
}

// Records each line's word and token count.
class CCountingSpy {
public:
	explicit CCountingSpy(CDatabase* pDb) {
		for (const test::SSpiedCommand& command : test::kDirectorCommands)
			pDb->RegisterCommand(command.id, command.name, "", m_Listener, this, &CCountingSpy::OnCommand);
	}
	std::vector<std::pair<std::string, size_t>> m_Lines;

private:
	void OnCommand(Event_UserCommand& e) {
		if (e.args && e.args->GetCount() > 0)
			m_Lines.emplace_back((*e.args)[0].text.GetText(), e.args->GetCount());
	}
	TEventListener<Event_UserCommand> m_Listener;
};

struct SHolder {
	test::CUIRig rig;
	CCountingSpy* pSpy = nullptr;
	SHolder() {
		if (!rig.IsReady())
			Fail("the rig did not start", rig.GetError());
		pSpy = new CCountingSpy(rig.App().GetDatabase());
	}
};

void FillUI(CSteer& steer, const DBRef& ui) {
	const int entries = steer.Next() % 12;
	for (int i = 0; i < entries; ++i) {
		const std::string key = Pick(steer, kKeys, sizeof(kKeys) / sizeof(kKeys[0]));
		switch (steer.Next() % 6) {
		case 0:
			ui.SetBool(key.c_str(), steer.Next() & 1);
			break;
		case 1: {
			// One read a statement: the operands of | are read in no set order.
			const UI32 high = steer.Next();
			const UI32 low = steer.Next();
			ui.SetI32(key.c_str(), I32((high << 24 | low) - 0x10000u));
			break;
		}
		case 2:
			ui.SetUI32(key.c_str(), 0xFFFFFFF0u + steer.Next() % 16);
			break;
		case 3:
			ui.SetReal(key.c_str(), Real(steer.Next()) * 1e30f);
			break;
		default:
			ui.SetString(key.c_str(), Pick(steer, kTexts, sizeof(kTexts) / sizeof(kTexts[0])).c_str());
			break;
		}
	}
	if (steer.Next() & 1) {
		const DBRef seen = ui.GetOrCreateChild("seen_ops");
		seen.SetBool(Pick(steer, kKeys, sizeof(kKeys) / sizeof(kKeys[0])).c_str(), true);
		seen.SetString("rc_new", "yes");
	}
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	static SHolder s_Holder;
	test::CUIRig& rig = s_Holder.rig;
	CSteer steer(data, size);
	CSimulation* pSim =
		test::StartTutorialCampaign(rig, kCampaigns[steer.Next() % (sizeof(kCampaigns) / sizeof(kCampaigns[0]))]);
	if (!pSim)
		Fail("the campaign was not made", "");
	const DBRef campaign = pSim->GetCampaignNode();
	if (steer.Next() & 1)
		campaign.SetString("story_phase", Pick(steer, kPhases, sizeof(kPhases) / sizeof(kPhases[0])).c_str());
	if (steer.Next() & 1)
		campaign.SetI32("state", kStates[steer.Next() % (sizeof(kStates) / sizeof(kStates[0]))]);
	if (steer.Next() & 1)
		campaign.SetUI32("round_progress", kRounds[steer.Next() % (sizeof(kRounds) / sizeof(kRounds[0]))]);
	const DBRef squad = campaign.FindChild("squad");
	if (squad.IsValid() && (steer.Next() & 1)) {
		const float x = float(I32(steer.Next()) - 128) * 20.0f;
		const float y = float(I32(steer.Next()) - 128) * 20.0f;
		squad.SetVec2("location", Vec2f(x, y));
		squad.SetBool("moving", steer.Next() & 1);
	}
	FillUI(steer, pSim->GetUINode());
	// The simulation's own reads may settle the state first (an ending).
	pSim->GetState();
	const std::string before = Export(*pSim);

	s_Holder.pSpy->m_Lines.clear();
	rig.CommandsRun().clear();
	const size_t runBefore = 0;
	{
		CUITutorialDirector director;
		for (int frame = 0; frame < 12 && steer.More(); ++frame) {
			const uint8_t op = steer.Next();
			if (op % 4 == 3) {
				director.ShowHintMessage(String(Pick(steer, kTexts, sizeof(kTexts) / sizeof(kTexts[0])).c_str()),
					String(Pick(steer, kTexts, sizeof(kTexts) / sizeof(kTexts[0])).c_str()),
					String(Pick(steer, kTexts, sizeof(kTexts) / sizeof(kTexts[0])).c_str()), steer.Next() & 1);
			}
			director.Update(kContexts[steer.Next() % (sizeof(kContexts) / sizeof(kContexts[0]))], 1.0f / 60.0f);
		}
		director.Shutdown();
	}
	const size_t run = rig.CommandsRun().size() - runBefore;
	if (run != s_Holder.pSpy->m_Lines.size())
		Fail("a line became another number of commands", std::to_string(run) + " lines, " +
		     std::to_string(s_Holder.pSpy->m_Lines.size()) + " commands");
	for (const auto& line : s_Holder.pSpy->m_Lines)
		if (!IsDirectorLine(line.first, line.second))
			Fail("a line arrived with other words", line.first + " " + std::to_string(line.second));
	const std::string after = Export(*pSim);
	if (after != before)
		Fail("the campaign changed outside its ui node", after);
	return 0;
}
