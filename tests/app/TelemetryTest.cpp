// Telemetry events of a stage start, an achievement and the rate-game
// answer, as a sink receives them.
#include "engine/db/Database.h"
#include "game/app/Telemetry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn {
namespace {

// Flattens each event into one string: the name, " !" when the flag is set, then " key=value" for
// each parameter in order. A test can so compare whole events, their order included.
class CRecordingTelemetry : public CTelemetryBase {
public:
	void Send(const String& name, const TelemetryParams& params, bool bFlag) override {
		std::string line = std::string(name.GetText()) + (bFlag ? " !" : "");
		for (UI32 i = 0; i < params.GetCount(); ++i)
			line += std::string(" ") + params[i].m_strKey.GetText() + "=" + params[i].m_strValue.GetText();
		m_Sent.push_back(line);
	}
	std::vector<std::string> m_Sent;
};

TEST(Telemetry, StageStartsAreReportedByTheirLowerCasedWorld) {
	TSmartPtr<CDatabase> database = MakeRef<CDatabase>();
	const DBRef root = database->GetRoot();
	CRecordingTelemetry telemetry;

	// With no world to read, the stage still reports: the name ends in a bare underscore and
	// "name=" stays empty, the first two strings expected below.
	telemetry.StageStarted(root); // no "/game.current" at all
	const DBRef current = root.GetOrCreateChild("game").GetOrCreateChild("current");
	current.SetString("world", "Scenario_Jungle_A2");
	telemetry.StageStarted(root);
	EXPECT_EQ(telemetry.m_Sent, (std::vector<std::string>{"MISSION_START_ ! why=for fun", "_MISSION_START ! why=for fun name=",
									"MISSION_START_scenario_jungle_a2 ! why=for fun",
									"_MISSION_START ! why=for fun name=scenario_jungle_a2"}));

	// A fresh recorder, since the mission starts above reported a reason ("why=for fun"); the
	// check on GetReason needs one that has seen only a cutscene.
	CRecordingTelemetry cutscene;
	current.SetBool("is_cutscene", true);
	current.SetString("world", "Cutscene_Intro");
	cutscene.StageStarted(root);
	EXPECT_EQ(cutscene.m_Sent, std::vector<std::string>{"_CUTSCENE name=cutscene_intro"});
	EXPECT_TRUE(cutscene.GetReason().IsEmpty());

	cutscene.AchievementUnlocked(String("tqv_kill_mutants"));
	cutscene.RateGame(String("Never"));
	// An event with an empty name never reaches Send: the count stays at three, the cutscene, the
	// achievement and the rating.
	cutscene.SendEvent(String(""), "key", String("value"), false);
	EXPECT_EQ(cutscene.m_Sent.size(), 3u);
	EXPECT_EQ(cutscene.m_Sent[1], "ACHIEVEMENT achievement=tqv_kill_mutants");
	EXPECT_EQ(cutscene.m_Sent[2], "RATE_GAME action=Never");
}

} // namespace
} // namespace vorn
