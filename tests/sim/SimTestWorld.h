/*
 * SimTestWorld.h: a database with the simulation's node kinds, a platform
 * whose bundle is tests/fixtures by default (so "sim/content.hxx" loads
 * through the console), and a fake campaign host that the content records ask for the
 * discards node, the deployment severity, the settings, the faction
 * definitions and explore mode. The host is installed for the world's life.
 */
#pragma once

#include "engine/db/console/DBConsole.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/sim/content/SimContentHost.h"
#include "game/sim/SimNode.h"
#include "tests/TestPaths.h"

#include <string>

namespace vorn {

class CSimTestWorld : public ISimContentHost {
public:
	explicit CSimTestWorld(const char* bundle = vorn::test::SourcePath("/tests/fixtures")) : m_Platform(bundle, bundle) {
		RegisterSimNodeKinds(m_Db);
		m_State = m_Db.GetRoot().GetOrCreateChild("campaign");
		m_Settings = m_State.GetOrCreateChild("settings");
		SetSimContentHost(this);
		GetMathDevice()->Seed(1);
	}
	~CSimTestWorld() override { SetSimContentHost(nullptr); }

	// Runs a source file of the bundle into the root; answers the console's messages.
	std::string Load(const char* path) {
		CDBConsole console(&m_Db, 0);
		std::string text;
		TEventListener<String> listener;
		SText sink{&text};
		listener.Subscribe(console.m_output, &sink, &SText::OnText);
		console.ExecuteFileAt(path, m_Db.GetRoot(), false);
		return text;
	}

	DBRef Resolve(const char* path) const { return m_Db.GetRoot().ResolvePath(path); }

	DBRef GetDeckDiscards() override { return m_State.CreateChild("node", "deck_discards"); }
	UI32 GetDeploySeverity() override { return m_uiSeverity; }
	DBConstRef GetSettings() override { return m_Settings; }
	DBConstRef GetFactionDefs() override { return Resolve("/game.sim.basecamp.factions"); }
	bool IsExplore() override { return m_bExplore; }

	CDatabase m_Db;
	DBRef m_State;
	DBRef m_Settings;
	UI32 m_uiSeverity = 1;
	bool m_bExplore = false;

private:
	struct SText {
		std::string* pText;
		void OnText(String& text) { *pText += text.GetText(); }
	};

	CPlatform m_Platform;
};

} // namespace vorn
