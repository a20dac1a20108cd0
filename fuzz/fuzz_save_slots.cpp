// The title and the save slots over untrusted saves, on the interface rig's
// road into TITLE (quads mode): the cloud lists campaigns whose ids,
// progress and summaries come from the input (quotes, ";", non-ASCII,
// ids of 64 KiB, months 0 and 255, huge counts), the profile names a
// campaign from the input; 60 frames of the title and the save slots with
// taps on every card and button. Must hold: no crash; every line the views
// run is a command word of the front end with its token count. Input: lines
// split at '\n'; the first is the profile's campaign, each further one
// "id\tprogress\tsummary". One rig serves every input; each input starts
// again on the title.
#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/PlatformIOS.h"
#include "game/app/App.h"
#include "tests/ui/frontend/TitleRig.h"
#include "fuzz/FuzzHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// The input's campaigns as the cloud lists them, each with its summary.
class CInputCloud : public CCloudDevice {
public:
	bool IsReady() const override { return true; }
	bool IsUserAllowed() const override { return true; }
	bool HasFileDescriptions() const override { return true; }
	bool EnumerateCloudFiles(const String&) override {
		Event_CloudList list;
		for (const SCloudEntry& entry : m_aEntries)
			list.m_aEntries.Add(entry);
		m_evList.Raise(list);
		return true;
	}
	bool ReadCloudFile(const String&, I32) override { return false; }
	std::vector<SCloudEntry> m_aEntries;
};

CInputCloud s_Cloud;

test::CUIRig& Rig() {
	static test::CUIRig* s_pRig = nullptr;
	if (!s_pRig) {
		test::SUIRigOptions options;
		options.m_iWidth = 1024;
		options.m_iHeight = 768;
		options.m_bTitle = true;
		s_pRig = new test::CUIRig(options);
		if (!s_pRig->IsReady()) {
			std::fprintf(stderr, "fuzz_save_slots: %s\n", s_pRig->GetError().c_str());
			std::abort();
		}
	}
	return *s_pRig;
}

// A line the front end may run: its word and how many tokens it has.
bool IsFrontEndLine(const std::string& line) {
	const std::vector<std::string> t = test::LineTokens(line);
	if (t.empty())
		return false;
	const std::string& w = t[0];
	const size_t n = t.size();
	if (w == "load_campaign" || w == "setup_campaign")
		return n == 2;
	if (w == "show_save_slots")
		return n == 1 || n == 2;
	if (w == "show_title" || w == "show_changelog" || w == "show_achievement" || w == "go_home")
		return n == 1;
	if (w == "popup_yes_no")
		return n == 5 || n == 7;
	return false;
}

void CheckLines(test::CUIRig& rig) {
	for (const std::string& line : rig.CommandsRun())
		if (!IsFrontEndLine(line)) {
			std::fprintf(stderr, "fuzz_save_slots: the line '%.200s' is no front-end line\n", line.c_str());
			std::abort();
		}
	rig.CommandsRun().clear();
}

bool OnTitle(test::CUIRig& rig) {
	return rig.App().GetStateMachine().IsCurrent("TITLE") && !rig.App().GetStateMachine().GetPending() &&
		   rig.CurrentGameplay();
}

// Frames while the title is current; the lines it ran are checked.
bool Frames(test::CUIRig& rig, int count) {
	for (int i = 0; i < count; ++i) {
		if (!OnTitle(rig))
			return false;
		rig.RunFrame();
		CheckLines(rig);
	}
	return OnTitle(rig);
}

std::vector<std::string> SplitAt(const std::string& text, char separator) {
	std::vector<std::string> pieces(1);
	for (char c : text) {
		if (c == separator)
			pieces.emplace_back();
		else
			pieces.back() += c;
	}
	return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
	test::CUIRig& rig = Rig();
	CApp& app = rig.App();
	static_cast<CPlatformIOS*>(Platform())->SetCloudStandIn(&s_Cloud);
	const std::vector<std::string> lines = SplitAt(std::string(reinterpret_cast<const char*>(data), size), '\n');
	s_Cloud.m_aEntries.clear();
	for (size_t i = 1; i < lines.size(); ++i) {
		const std::vector<std::string> f = SplitAt(lines[i], '\t');
		SCloudEntry entry;
		entry.m_Name = String("TQV_camp.") + String(f[0].c_str()) + String(".") + String(f.size() > 1 ? f[1].c_str() : "1");
		entry.m_Description = String(f.size() > 2 ? f[2].c_str() : "");
		s_Cloud.m_aEntries.push_back(entry);
	}
	app.GetProfile().SetString("current_campaign", String(lines[0].c_str()));
	// Back on the title, its menu built again from these saves.
	if (!OnTitle(rig))
		app.ExitToTitle();
	for (int i = 0; i < 600 && !OnTitle(rig); ++i)
		rig.RunFrame();
	rig.CommandsRun().clear();
	rig.Console("show_title");
	if (!Frames(rig, 10))
		return 0;
	// The menu button, then the bottom row.
	const float w = float(rig.GetWidth()), h = float(rig.GetHeight());
	rig.Tap(w * 0.5f, h * 0.72f);
	if (!Frames(rig, 15))
		return 0;
	rig.Console("show_save_slots");
	if (!Frames(rig, 5))
		return 0;
	// Every card in turn: beside the current one pages, on it confirms;
	// then delete, back and the title's bottom row.
	const float taps[][2] = {{0.3f, 0.45f}, {0.7f, 0.45f}, {0.5f, 0.45f}, {0.6f, 0.33f}, {0.05f, 0.93f}, {0.95f, 0.93f}};
	for (const auto& tap : taps) {
		rig.Tap(w * tap[0], h * tap[1]);
		if (!Frames(rig, 4))
			return 0;
	}
	Frames(rig, 10);
	return 0;
}
