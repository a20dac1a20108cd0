// The application's console commands on the sample content: a transcript of
// the development and navigation commands (golden, line ends kept), and the
// game commands' effects on the saves, the profile, the state machine and
// the services.
#include "game/app/App.h"
#include "tests/TestPaths.h"
#include "tests/app/states/StateTestPlatform.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

class CCommandsApp : public CApp {
public:
	void FetchContent(const char* line, CDBConsole& console) override {
		m_aFetched.push_back(line);
		if (m_bFetchFails)
			console.Printf("fetch: error 404\r\n");
	}
	std::vector<std::string> m_aFetched;
	bool m_bFetchFails = false;
};

class CRecordingLeaderboards : public CLeaderboards {
public:
	bool IsSignedIn() const override { return m_bSignedIn; }
	bool ShowLeaderboardUI(const char* id) override {
		m_aCalls.push_back(std::string("show ") + (id ? id : "(all)"));
		return true;
	}
	bool SignIn(const String&, const String&) override {
		m_aCalls.push_back("sign in");
		return false;
	}
	bool SignOut() override {
		m_aCalls.push_back("sign out");
		return false;
	}
	// Scores reach the device without pending bookkeeping, as on Game Center.
	bool KeepsPendingScores() const override { return false; }
	bool SubmitScore(const SLeaderboardRequest& request, const SLeaderboardScore& score) override {
		m_aCalls.push_back(std::string("score ") + request.m_strName.GetText() + " " + request.m_strExtra.GetText() +
			" " + std::to_string(int(score.m_fValue)) + " " + std::to_string(score.m_uFlags));
		return true;
	}
	bool m_bSignedIn = false;
	std::vector<std::string> m_aCalls;
};

struct AppCommandsTest : ::testing::Test {
	void SetUp() override {
		m_spPlatform.reset(new CStateTestPlatform(false, test::BuildFolder() + "content"));
		m_spPlatform->m_pLeaderboards = &m_Leaderboards;
		m_spApp.reset(new CCommandsApp());
		ASSERT_TRUE(m_spApp->Init());
	}
	std::string Run(const char* line) {
		CConsoleCapture capture(m_spApp->GetConsole());
		m_spApp->GetConsole().Execute(line);
		return capture.m_Text;
	}
	DBRef Current() { return m_spApp->GetCurrentGameNode(); }
	CRecordingLeaderboards m_Leaderboards;
	std::unique_ptr<CStateTestPlatform> m_spPlatform;
	std::unique_ptr<CCommandsApp> m_spApp;
};

TEST_F(AppCommandsTest, TheDevelopmentAndNavigationRepliesMatchTheTranscript) {
	const char* const lines[] = {"start", "START", "bind k \"go Basecamp\"", "set_outro", "dir /game.current", "cd /keybind", "dir . r",
		"dir . R", "ccd 99", "cd /", "cd /nope", "who /game.current", "unbind nothing", "unbind k", "exec", "load",
		"state_switch", "state_switch title", "bind k", "devmenu", "game_load", "cheat_ach", "meshbuilder", "rdc",
		"rs MIPMAP_DEBUG", "flip_bool", "cutscene", "go", "export", "rate_game", "delete_save", "export_save",
		"print /game.current", "delete_save \"Wolf Red-7!\""};
	std::string transcript;
	for (const char* line : lines)
		transcript += std::string("> ") + line + "\r\n" + Run(line);
	const std::string goldenPath = vorn::test::SourcePath("/tests/golden/app/commands.txt");
	std::ifstream in(goldenPath, std::ios::binary);
	const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	if (transcript != golden)
		std::ofstream(test::BuildFolder() + "commands_actual.txt", std::ios::binary) << transcript;
	EXPECT_EQ(transcript, golden) << "actual transcript: " << test::BuildFolder() << "commands_actual.txt";
	// "start" without its stage changed nothing; the state is still INIT's.
	EXPECT_FALSE(Current().HasParameter("mission"));
	EXPECT_TRUE(m_spApp->GetStateMachine().IsCurrent("INIT"));
	EXPECT_EQ(m_spApp->m_aFetched, (std::vector<std::string>{"fetch_content ", "build_all_shaders_mipmap_debug"}));
}

TEST_F(AppCommandsTest, DbSwitchesTheConsoleToScriptsAndFlagsFlipInPlace) {
	CDBConsole console(&m_spApp->GetConsole());
	EXPECT_TRUE(console.IsCommandMode());
	console.Execute("db");
	EXPECT_FALSE(console.IsCommandMode());
	const DBRef dev = m_spApp->GetDatabase()->GetRoot().GetOrCreateChild("dev");
	Run("flip_bool /dev.hide_stuff");
	EXPECT_TRUE(dev.GetBool("hide_stuff", false));
	Run("flip_bool /dev.hide_stuff");
	EXPECT_FALSE(dev.GetBool("hide_stuff", true));
	// A failed fetch leaves the content as it was.
	m_spApp->m_bFetchFails = true;
	EXPECT_EQ(Run("rs"), "Rebuilding shaders...\r\nfetch: error 404\r\nFailed to rebuild shaders. Aborting...\r\n");
}

TEST_F(AppCommandsTest, GameCommandsDriveTheStatesTheProfileAndTheServices) {
	// "sim": the simulation's result, or its list with the result kept.
	CDBConsole& console = m_spApp->GetConsole();
	ASSERT_TRUE(m_spApp->StartCampaign("easy"));
	console.Execute("sim nosuch");
	EXPECT_EQ(console.GetResult(), String("0"));
	console.Execute("sim round");
	EXPECT_EQ(console.GetResult(), String("1"));
	console.SetResult(String("kept"));
	EXPECT_NE(Run("sim").find("round"), std::string::npos);

	// The credits follow a cutscene only in the outro.
	m_spApp->GetSimulation()->SetState(SIMSTATE_BASECAMP);
	Run("go_after_cutscene");
	EXPECT_EQ(m_spApp->GetStateMachine().GetPending(), nullptr);
	m_spApp->GetSimulation()->SetState(SIMSTATE_OUTRO);
	Run("go_after_cutscene");
	EXPECT_EQ(m_spApp->GetStateMachine().GetPending(), m_spApp->GetStateMachine().FindState("CREDITS"));

	Run("cutscene X 0x1");
	EXPECT_TRUE(Current().GetBool("is_titlescreen", false));
	// The console reads "true" as the number 1; a word that is no number is 0.
	Run("cutscene X maybe");
	EXPECT_FALSE(Current().GetBool("is_titlescreen", true));
	Current().SetString("tmp_home_cutscene", "y");
	Run("set_outro");
	EXPECT_EQ(Current().GetString("tmp_home_cutscene", EmptyString()), String(""));

	// Rating: "Rate" for good in the profile, anything else for this campaign.
	Run("rate_game 0");
	EXPECT_TRUE(m_spApp->GetCampaign().GetBool("rate_game_shown", false));
	EXPECT_TRUE(m_spPlatform->m_aOpened.empty());
	Run("rate_game 1");
	EXPECT_TRUE(m_spApp->GetProfileSettings().GetBool("rate_game_shown", false));
	ASSERT_EQ(m_spPlatform->m_aOpened.size(), 1u);
	ASSERT_GE(m_spPlatform->m_aTelemetry.size(), 2u);
	EXPECT_EQ(m_spPlatform->m_aTelemetry[m_spPlatform->m_aTelemetry.size() - 2], "RATE_GAME action=Never");
	EXPECT_EQ(m_spPlatform->m_aTelemetry.back(), "RATE_GAME action=Rate");

	// Leaderboards: not signed in, a score goes nowhere.
	Run("cheat_time lb");
	Run("social_signinout");
	Run("show_lb_ui");
	m_Leaderboards.m_bSignedIn = true;
	Run("cheat_time lb");
	Run("social_signinout");
	EXPECT_EQ(m_Leaderboards.m_aCalls, (std::vector<std::string>{"sign in", "show (all)", "score lb null 666 2", "sign out"}));
}

TEST_F(AppCommandsTest, SavesAreDeletedOnlyWhenTheManagerAgreesAndExportsLeaveTheLiveCampaign) {
	ASSERT_TRUE(m_spApp->StartCampaign("easy"));
	m_spApp->GetStateMachine().SetState("BASECAMP", 1);
	RunFrame(*m_spApp);
	m_spApp->GetConsole().Execute("sim round");
	const DBRef live = m_spApp->GetCampaign();
	m_spPlatform->m_Upload.m_Uploads.clear();
	EXPECT_EQ(Run("export_save console"),
		"Exporting: 'console'\r\nNothing sent: no upload address accepted (setting 'upload_base_address')\r\n");
	EXPECT_EQ(m_spApp->GetCampaign(), live);
	ASSERT_EQ(m_spPlatform->m_Upload.m_Uploads.size(), 0u); // no https address set: nothing leaves
	EXPECT_EQ(Run("delete_all_saves"), "All campaign saves deleted...\r\n");
}

} // namespace
} // namespace vorn
