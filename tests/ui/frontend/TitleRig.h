/*
 * TitleRig.h: what the front-end tests share: saves made by the real save
 * manager under a fixed calendar before the rig takes the program's road
 * into TITLE, a cloud whose pending work the test sets, and the tokens of a
 * console line as the console reads them.
 */
#pragma once

#include "engine/platform/net/CloudDevice.h"
#include "engine/platform/net/Leaderboards.h"
#include "engine/platform/PlatformIOS.h"
#include "engine/platform/time/TimeDevice.h"
#include "game/app/App.h"
#include "game/ui/frontend/UIGameplayTitle.h"
#include "tests/ui/rig/UIRig.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vorn::test {

// The calendar the saves are stamped with.
class CFixedCalendar : public CTimeDevice {
public:
	void GetLocalDateTime(SDateTime& out) const override { out = m_When; }
	SDateTime m_When {2026, 4, 29, 10, 30, 0};
};

struct STitleSave {
	const char* id;
	const char* settings;
	SDateTime when;
	// Replaces the summary the simulation writes when not null.
	const char* summary = nullptr;
	// The campaign has reached its outro.
	bool outro = false;
};

// A cloud the player has not allowed: the saves stay local.
class CRefusedCloud : public CCloudDevice {
public:
	bool IsUserAllowed() const override { return false; }
};

// A new campaign of the save manager, bound, stamped and saved (locally
// only), then closed.
inline bool MakeTitleSave(CApp& app, const STitleSave& save) {
	static CFixedCalendar s_Calendar;
	static CRefusedCloud s_NoCloud;
	s_Calendar.m_When = save.when;
	SetTimeDevice(&s_Calendar);
	CPlatformIOS* pPlatform = static_cast<CPlatformIOS*>(Platform());
	pPlatform->SetCloudStandIn(&s_NoCloud);
	CAppSave* pSave = app.GetAppSave();
	bool ok = pSave->NewCampaign(save.id, String(save.settings));
	if (ok) {
		CSimulation* pSim = app.GetSimulation();
		const DBRef campaign = pSave->GetCampaign();
		ok = pSim->Init(campaign);
		if (save.outro)
			campaign.FindChild("simulation").SetI32("state", SIMSTATE_OUTRO);
		// A save lists its summary once it has made progress.
		campaign.SetUI64("campaign_progress", pSim->GetCampaignProgress() + 1);
		campaign.SetString("meta_info", save.summary ? String(save.summary) : pSim->GetMetaInfo());
		ok = ok && pSave->SaveCampaign();
		pSim->Shutdown();
		pSave->CloseCampaign();
	}
	pPlatform->SetCloudStandIn(nullptr);
	SetTimeDevice(nullptr);
	return ok;
}

// A cloud the player allowed, with as much pending work as the test says.
class CPendingCloud : public CCloudDevice {
public:
	bool IsReady() const override { return true; }
	bool IsUserAllowed() const override { return true; }
	I32 GetPendingCount() const override { return m_iPending; }
	bool EnumerateCloudFiles(const String&) override { return true; }
	I32 m_iPending = 0;
};

// Counts the requests for the platform's achievements screen.
class CCountingBoards : public CLeaderboards {
public:
	bool ShowAchievementsUI() override {
		++m_iShown;
		return true;
	}
	int m_iShown = 0;
};

// The rig on the title's road at 2048 x 1536 with these saves, the profile
// naming the current campaign; fnAlso, when given, runs after them.
inline std::unique_ptr<CUIRig> StartTitle(const std::vector<STitleSave>& saves, const char* current,
	EUIRigMode mode = EUIRigMode::Quads, std::function<void(CApp&)> fnAlso = nullptr) {
	SUIRigOptions options;
	options.m_eMode = mode;
	options.m_iWidth = 2048;
	options.m_iHeight = 1536;
	options.m_bTitle = true;
	options.m_fnBeforeTitle = [saves, current, fnAlso](CApp& app) {
		for (const STitleSave& save : saves)
			MakeTitleSave(app, save);
		if (current)
			app.GetProfile().SetString("current_campaign", current);
		if (fnAlso)
			fnAlso(app);
	};
	return std::make_unique<CUIRig>(options);
}

inline CUIGameplayTitle* TitleUI(CUIRig& rig) {
	CUIGameplay* pUI = rig.CurrentGameplay();
	return pUI && IsKindOf(pUI, &CUIGameplayTitle::s_ClassDesc) ? static_cast<CUIGameplayTitle*>(pUI) : nullptr;
}

// A console line's tokens: words split at blanks, quoted texts with their
// escapes read back (\t \n \r \" \\).
inline std::vector<std::string> LineTokens(const std::string& line) {
	std::vector<std::string> tokens;
	size_t i = 0;
	while (i < line.size()) {
		if (line[i] == ' ') {
			++i;
			continue;
		}
		std::string token;
		if (line[i] == '"') {
			for (++i; i < line.size() && line[i] != '"'; ++i) {
				if (line[i] == '\\' && i + 1 < line.size()) {
					const char c = line[++i];
					token += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
				} else {
					token += line[i];
				}
			}
			++i;
		} else {
			while (i < line.size() && line[i] != ' ')
				token += line[i++];
		}
		tokens.push_back(token);
	}
	return tokens;
}

// The last line run that starts with the word; empty when none.
inline std::string LastLine(CUIRig& rig, const std::string& word) {
	for (auto it = rig.CommandsRun().rbegin(); it != rig.CommandsRun().rend(); ++it)
		if (it->rfind(word, 0) == 0)
			return *it;
	return std::string();
}

} // namespace vorn::test
