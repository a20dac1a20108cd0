// The program's start-up on game content: the archives mounted in order on
// the bundle, "db.qdc" and then "data/db/ios" loaded, and the console
// answering from them; by default the bundle is this build's content.
#include "engine/db/console/DBConsole.h"
#include "tests/app/VornRun.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vorn;
using vorn::test::Quoted;
using vorn::test::RunTool;
using vorn::test::RunVorn;
using vorn::test::SRun;

namespace {

// The funds that a "funds" reply of the simulation gives as the new total;
// -1 when the line is not there.
long NewTotal(const std::string& output, size_t from = 0) {
	const std::string mark = "new total is ";
	const size_t at = output.find(mark, from);
	return at == std::string::npos ? -1 : std::strtol(output.c_str() + at + mark.size(), nullptr, 10);
}

} // namespace

TEST(ContentStart, TheDefaultBundleIsTheContentBuildAndTheConsoleAnswersFromIt) {
	const SRun run = RunVorn("--exec help --exec 'ls /game' --exec 'ls /game.sim.basecamp.settings' --exec 'ls /nosuch' "
							 "--exec 'ls /g'");
	EXPECT_EQ(run.exitCode, 0);
	const std::string& out = run.output;
	// Commands of the application and the database's own.
	EXPECT_NE(out.find(" help - List all available commands.\r\n"), std::string::npos) << out;
	EXPECT_NE(out.find(" ls - List database nodes. (Syntax: ls [<db-url> [r]])\r\n"), std::string::npos);
	EXPECT_NE(out.find(" sim - Modify Simulation\r\n"), std::string::npos);
	// data/db/game.hxx reaches the program only through db.qdc.
	EXPECT_NE(out.find("node game\r\n{\r\n   string title = \"vorn\"\r\n   int version = 1\r\n"), std::string::npos)
		<< out;
	// The settings are text in data.bar, read as their own kind.
	EXPECT_NE(out.find("node settings\r\n{\r\n   sim_Settings easy\r\n   sim_Settings hard\r\n"), std::string::npos);
	EXPECT_NE(out.find("Invalid path '/nosuch'\r\n"), std::string::npos);
	// A one-letter name after "/" arrives as its own token: still one path.
	EXPECT_NE(out.find("Invalid path '/g'\r\n"), std::string::npos);
}

TEST(ContentStart, ACampaignStartsOnTheSampleContentAndSimLinesQueryAndChangeIt) {
	const SRun run = RunVorn("--campaign easy --exec 'sim funds 0' --exec 'sim funds 100' "
							 "--exec 'ls gamestate.campaign.simulation.resources' --exec 'ls gamestate.campaign'");
	EXPECT_EQ(run.exitCode, 0);
	const std::string& out = run.output;
	const long start = NewTotal(out);
	ASSERT_GT(start, 0) << out; // the easy settings' starting funds
	EXPECT_EQ(NewTotal(out, out.find("added 100")), start + 100);
	EXPECT_NE(out.find("node resources\r\n{\r\n   int funds = " + std::to_string(start + 100) + "\r\n}\r\n"),
		std::string::npos)
		<< out;
	EXPECT_NE(out.find("node campaign\r\n{\r\n   string campaign_name = \"console\"\r\n   string settings_name = "
					   "\"easy\"\r\n   node simulation\r\n"),
		std::string::npos)
		<< out;
}

// A bundle of the test's own: what each archive and the compiled database
// hold tells where an answer came from.
class ContentStartBundle : public ::testing::Test {
protected:
	void Pack(const char* archive, const std::string& folder) {
		const SRun run = RunTool("barpack", Quoted(m_Roots.Bundle() + "/" + archive) + " " +
												Quoted(m_Roots.Base() + "/" + folder) + "=data/db/ios");
		ASSERT_EQ(run.exitCode, 0) << run.output;
	}

	CTempRoots m_Roots;
};

TEST_F(ContentStartBundle, ArchivesMountInOrderAndTextSourcesOverrideTheCompiledDatabase) {
	CTempRoots::Write(m_Roots.Base() + "/src/data/db/game.hxx", "node alpha\n{\n\tint v = 0;\n\tint compiled = 1;\n}\n");
	const SRun compile = RunTool("dbcompile", Quoted(m_Roots.Bundle() + "/db.qdc") + " " +
												  Quoted(m_Roots.Base() + "/src") + " data/db");
	ASSERT_EQ(compile.exitCode, 0) << compile.output;
	CTempRoots::Write(m_Roots.Base() + "/first/a.hxx", "node alpha\n{\n\tint v = 1;\n}\n");
	CTempRoots::Write(m_Roots.Base() + "/second/a.hxx", "node alpha\n{\n\tint v = 2;\n}\n");
	CTempRoots::Write(m_Roots.Base() + "/second/b.hxx", "node beta\n{\n\tint v = 2;\n}\n");
	Pack("data.bar", "first");
	Pack("missions.bar", "second");
	// Not an archive: reported, and the start-up goes on without it.
	CTempRoots::Write(m_Roots.Bundle() + "/cutscenes.bar", "not an archive");
	// The folder's own sources come last.
	CTempRoots::Write(m_Roots.Bundle() + "/late.hxx", "node alpha\n{\n\tint late = 1;\n}\n");

	const SRun run =
		RunVorn(Quoted(m_Roots.Bundle()) + " --documents " + Quoted(m_Roots.Documents()) + " --exec 'ls /alpha' --exec 'ls beta'");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_EQ(run.output, "vorn: engine self test passed\n"
						  "MountArchives: 'cutscenes.bar' is not a valid archive\r\n"
						  "node alpha\r\n{\r\n   int v = 1\r\n   int compiled = 1\r\n   int late = 1\r\n}\r\n\r\n"
						  "node beta\r\n{\r\n   int v = 2\r\n}\r\n\r\n");
}

TEST_F(ContentStartBundle, TheDocumentsFolderIsMadeWhereItIsNamedOrInTheUsersDataFolder) {
	const std::string named = m_Roots.Base() + "/named/deeper";
	EXPECT_EQ(RunVorn(Quoted(m_Roots.Bundle()) + " --documents " + Quoted(named) + " --exec help").exitCode, 0);
	EXPECT_TRUE(std::filesystem::is_directory(named));

	const std::string data = m_Roots.Base() + "/data";
	EXPECT_EQ(vorn::test::RunShell("XDG_DATA_HOME=" + Quoted(data) + " " + Quoted(vorn::test::BuildFolder() + "vorn") +
								   " " + Quoted(m_Roots.Bundle()) + " --exec help </dev/null")
				  .exitCode,
		0);
	EXPECT_TRUE(std::filesystem::is_directory(data + "/vorn"));

	// Nowhere to write: the program says so rather than guessing.
	const SRun none = vorn::test::RunShell("env -u HOME -u XDG_DATA_HOME " + Quoted(vorn::test::BuildFolder() + "vorn") +
										   " " + Quoted(m_Roots.Bundle()) + " </dev/null 2>&1");
	EXPECT_EQ(none.exitCode, 1);
	EXPECT_NE(none.output.find("--documents DIR"), std::string::npos) << none.output;
}

TEST_F(ContentStartBundle, ADamagedCompiledDatabaseIsNamedAndNothingOfItLoads) {
	CTempRoots::Write(m_Roots.Base() + "/src/data/db/game.hxx", "node alpha\n{\n\tint v = 0;\n}\n");
	const std::string compiled = m_Roots.Bundle() + "/db.qdc";
	ASSERT_EQ(RunTool("dbcompile", Quoted(compiled) + " " + Quoted(m_Roots.Base() + "/src") + " data/db").exitCode, 0);
	std::string bytes = CTempRoots::Read(compiled);
	ASSERT_GT(bytes.size(), 16u);
	bytes[12 + (bytes.size() - 12) / 2] ^= 0x04; // inside the zlib data
	CTempRoots::Write(compiled, bytes);

	const SRun run = RunVorn(Quoted(m_Roots.Bundle()) + " --documents " + Quoted(m_Roots.Documents()) +
							 " --exec 'ls /alpha' 2>&1");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_EQ(run.output, "vorn: engine self test passed\n"
						  "<JoystickDeviceIOS> setupDetection\n"
						  "vorn: the game content '" +
							  m_Roots.Bundle() +
							  "/db.qdc' is damaged and was not loaded (rebuild it with: make run)\n"
							  "Invalid path '/alpha'\r\n");
}

TEST_F(ContentStartBundle, TheRootListsRecursivelyAndATypedLineWithANulIsRefused) {
	CTempRoots::Write(m_Roots.Bundle() + "/late.hxx", "node alpha\n{\n\tint v = 1;\n\tnode inner { int w = 2 }\n}\n");
	const SRun run = RunVorn(Quoted(m_Roots.Bundle()) + " --documents " + Quoted(m_Roots.Documents()) + " 2>&1",
		"ls / r\\nnode beta\\000 tail\\nls beta\\n");
	EXPECT_EQ(run.exitCode, 0);
	// The root and, among its children, the loaded node with its own child.
	EXPECT_NE(run.output.find("node SG\r\n{\r\n"), std::string::npos) << run.output;
	EXPECT_NE(run.output.find("\r\n   node alpha\r\n   {\r\n      int v = 1\r\n\r\n      node inner\r\n"
							  "      {\r\n         int w = 2\r\n      }\r\n   }\r\n"),
		std::string::npos)
		<< run.output;
	EXPECT_EQ(run.output.find("Invalid path '/r'"), std::string::npos);
	// The line is refused whole: neither "beta" nor the text after the NUL ran.
	EXPECT_NE(run.output.find(" error DBCONSOLE: Unable to parse line! - It holds a NUL byte.\r\n"), std::string::npos);
	EXPECT_NE(run.output.find("Invalid path 'beta'\r\n"), std::string::npos) << run.output;
}

TEST(ContentStart, ReloadingTexturesAnswersAndTheTexturePathsComeWithTheContent) {
	const SRun run = RunVorn("--exec rt --exec 'ls /texture_paths r'");
	EXPECT_EQ(run.exitCode, 0);
	const std::string& out = run.output;
	EXPECT_NE(out.find("Reloading textures...\r\ndone.\r\n"), std::string::npos) << out;
	EXPECT_NE(out.find("string path = \"textures/\""), std::string::npos) << out;
	EXPECT_LT(out.find("string path = \"textures/\""), out.find("string path = \"ui/\""));
}

// Blocks nested past the console's limit are cut there; the start-up loads
// its folder of text sources through consoles nobody reads, so the cut, with
// its file and line, is written to the log.
TEST_F(ContentStartBundle, ASourceNestedTooDeepIsCutAndTheLogNamesWhere) {
	const UI32 limit = CDBConsole::MAX_BLOCK_DEPTH;
	std::string text;
	for (UI32 i = 0; i < limit; ++i)
		text += "node n {\n";
	text += "node deep { int lost = 1 }\nint after = 2\n";
	for (UI32 i = 0; i < limit; ++i)
		text += "}\n";
	CTempRoots::Write(m_Roots.Base() + "/first/deep.hxx", text);
	Pack("data.bar", "first");

	const SRun run = RunVorn(Quoted(m_Roots.Bundle()) + " --documents " + Quoted(m_Roots.Documents()) + " 2>&1");
	EXPECT_EQ(run.exitCode, 0);
	EXPECT_NE(run.output.find("\ndata/db/ios/deep.hxx(" + std::to_string(limit + 1) +
							  ") : error DBCONSOLE: Blocks nested too deep - block skipped!\n"),
		std::string::npos)
		<< run.output;
}
