// A database that knows the world's and the missions' node kinds, the
// mission fixture level (fixtures/scenario/mission.hxx) loaded into it, a
// scenario node under "save" and a host that answers it, so named mission
// entities resolve.
#pragma once

#include "engine/core/io/Log.h"
#include "engine/db/DBExport.h"
#include "engine/db/Database.h"
#include "engine/platform/MathDevice.h"
#include "engine/platform/Platform.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioAbility.h"
#include "game/scenario/ScenarioCampaignOperative.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/world/character/GameCharacter.h"
#include "game/world/objects/GameObject.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <iterator>
#include <string>

namespace vorn::test {

class CTestScenarioHost : public IScenarioHost {
public:
	DBRef GetScenarioNode() override { return m_Scenario; }
	DBRef GetProfileNode() override { return m_Profile; }
	IScenarioCampaignOperative* FindCampaignOperative(const String& name) override {
		const auto found = m_Campaign.find(name.GetText());
		return found == m_Campaign.end() ? nullptr : found->second;
	}
	DBRef m_Scenario;
	DBRef m_Profile;
	std::map<std::string, IScenarioCampaignOperative*> m_Campaign;
};

class MissionFixture : public ::testing::Test {
protected:
	MissionFixture()
		: m_Platform(SourcePath("/tests/fixtures/scenario"), SourcePath("/tests/fixtures/scenario")),
		  m_spDb(new CDatabase()) {
		m_spDb->GetRoot().Rename("SG");
		RegisterWorldClasses(m_spDb);
		RegisterGameObjects(m_spDb);
		CGameCharacter::Register(m_spDb);
		RegisterGameLocatorKinds(*m_spDb);
		RegisterGameObjectDef(*m_spDb);
		RegisterScenarioNodeKinds(*m_spDb);
		EXPECT_EQ(m_spDb->LoadTextInto("mission.hxx", m_spDb->GetRoot()), 1);
		m_Scenario = m_spDb->GetRoot().GetOrCreateChild("save").GetOrCreateChild("scenario");
		m_Host.m_Scenario = m_Scenario;
		m_Host.m_Profile = m_spDb->GetRoot().GetOrCreateChild("profile");
		SetScenarioHost(&m_Host);
		// Layouts draw from the shared source; the same draws every run.
		GetMathDevice()->Seed(1);
	}
	~MissionFixture() override { SetScenarioHost(nullptr); }

	DBRef Level() const { return m_spDb->GetRoot().FindChild("level"); }
	// The scenario node's dump held to golden/scenario/NAME (rewritten from
	// the actual text when VORN_UPDATE_GOLDEN is set); the golden's text.
	std::string DumpAgainstGolden(const char* name) const {
		struct SLog : ILog {
			std::string text;
			void Printv(const char* format, va_list args) override {
				char buffer[8192];
				vsnprintf(buffer, sizeof(buffer), format, args);
				text += buffer;
			}
		} log;
		SNodeDumpOptions options;
		options.bRecursive = true;
		DumpNode(m_Scenario, &log, options);
		const std::string path = std::string(VORN_SOURCE_DIR) + "/tests/golden/scenario/" + name;
		std::ifstream in(path, std::ios::binary);
		const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		if (log.text != golden && std::getenv("VORN_UPDATE_GOLDEN"))
			std::ofstream(path, std::ios::binary) << log.text;
		EXPECT_EQ(log.text, golden) << name;
		return golden;
	}
	DBRef Records() const { return m_Scenario.FindChild("run_state").FindChild("entity"); }
	// A mission world on the fixture level, in the given "state".
	TSmartPtr<CGameWorldScenario> MakeMission(UI32 state, bool bExpectInit = true) {
		m_Scenario.SetUI32("state", state);
		TSmartPtr<CGameWorldScenario> spWorld = MakeRef<CGameWorldScenario>(m_Scenario);
		EXPECT_EQ(spWorld->Init(Level()), bExpectInit);
		return spWorld;
	}

	CPlatform m_Platform;
	TSmartPtr<CDatabase> m_spDb;
	DBRef m_Scenario;
	CTestScenarioHost m_Host;
};

} // namespace vorn::test
