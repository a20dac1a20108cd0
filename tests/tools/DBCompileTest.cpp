// The database compiler: sources in, "db.qdc" out, read back the way the
// application reads it (through the platform's file device, inflated).
#include "tools/dbcompile/DBCompiler.h"

#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "game/sim/SimSettings.h"
#include "game/sim/Simulation.h"

#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <string>

using namespace vorn;
using vorn::tools::CheckSources;
using vorn::tools::CompileDatabase;
using vorn::tools::SDBCompileResult;

namespace {

class DBCompileTest : public ::testing::Test {
protected:
	// Writes below data/db in the bundle root, the folder the tests hand to the compiler, so
	// sources must be written before the compile or check call that is to see them.
	void Source(const std::string& path, const std::string& text) {
		CTempRoots::Write(m_Roots.Bundle() + "/data/db/" + path, text);
	}

	CTempRoots m_Roots;
};

} // namespace

TEST_F(DBCompileTest, SourcesOfTheFolderTopCompileIntoADatabaseTheApplicationLoads) {
	Source("a.hxx", "node game\n{\n\tstring title = \"vorn\";\n}\n");
	// Declares the node game again with another member. Both title and version must be found under
	// the one node after loading, so the second declaration merges instead of replacing the first.
	Source("b.hxx", "// later files add to what earlier ones made\nnode game\n{\n\tint version = 2;\n}\n");
	Source("ios/platform.hxx", "node platform\n{\n}\n");
	SDBCompileResult result;
	ASSERT_TRUE(CompileDatabase(m_Roots.Bundle(), "data/db", result)) << result.m_Failure << result.m_Diagnostics;
	EXPECT_EQ(result.m_iErrors, 0);
	// Stops the test when the output is shorter than 12 bytes, which also keeps begin() + 4 in the
	// next check within the vector.
	ASSERT_GE(result.m_aCompiled.size(), 12u);
	EXPECT_EQ(std::string(result.m_aCompiled.begin(), result.m_aCompiled.begin() + 4), "QdZP");

	CTempRoots::Write(m_Roots.Bundle() + "/db.qdc",
		std::string(result.m_aCompiled.begin(), result.m_aCompiled.end()));
	// The platform is not passed to the database, but it is set up before LoadBinary because the
	// name db.qdc is looked up through its file device, in the bundle root.
	CPlatform platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str());
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	CDBNodePtr spLoaded = spDatabase->LoadBinary("db.qdc");
	ASSERT_TRUE(spLoaded);
	const DBRef root(spLoaded);
	// The fallbacks "none" and 0 differ from the expected values, so a failed lookup cannot pass
	// for a correct one.
	const String none("none");
	EXPECT_STREQ(root.GetString("game.title", none).GetText(), "vorn");
	EXPECT_EQ(root.GetI32("game.version", 0), 2);
	// Sub-folders are the application's to load as text, not compiled in.
	EXPECT_FALSE(root.FindChild("platform").IsValid());
}

TEST_F(DBCompileTest, AnErrorInAnySourceGivesNoFileAndNamesTheLine) {
	Source("a.hxx", "node fine\n");
	Source("b.hxx", "\n\nnosuchtype thing\n");
	SDBCompileResult result;
	EXPECT_FALSE(CompileDatabase(m_Roots.Bundle(), "data/db", result));
	EXPECT_GE(result.m_iErrors, 1);
	EXPECT_TRUE(result.m_aCompiled.empty());
	EXPECT_NE(result.m_Diagnostics.find("data/db/b.hxx(3) : error DBCONSOLE: "), std::string::npos)
		<< result.m_Diagnostics;

	// A folder that does not exist is reported in m_Failure, apart from the per-line messages in
	// m_Diagnostics.
	SDBCompileResult missing;
	EXPECT_FALSE(CompileDatabase(m_Roots.Bundle(), "data/nowhere", missing));
	EXPECT_FALSE(missing.m_Failure.empty());
}

TEST_F(DBCompileTest, SimulationDefinitionsCompileAsTheirOwnKinds) {
	Source("sim.hxx", "node game\n{\n\tsim_Settings easy\n\t{\n\t\tint starting_funds = 700;\n\t}\n}\n");
	SDBCompileResult result;
	ASSERT_TRUE(CompileDatabase(m_Roots.Bundle(), "data/db", result)) << result.m_Failure << result.m_Diagnostics;

	CTempRoots::Write(m_Roots.Bundle() + "/db.qdc",
		std::string(result.m_aCompiled.begin(), result.m_aCompiled.end()));
	CPlatform platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str());
	TSmartPtr<CDatabase> spDatabase(new CDatabase());
	// The node types are registered before loading, so that the sim_Settings node can come back as
	// CSimSettings; the kind check below depends on it.
	CSimulation::RegisterNodeTypes(*spDatabase);
	CDBNodePtr spLoaded = spDatabase->LoadBinary("db.qdc");
	ASSERT_TRUE(spLoaded);
	const DBRef settings = DBRef(spLoaded).ResolvePath("game.easy");
	ASSERT_TRUE(settings.IsValid());
	EXPECT_TRUE(IsKindOf(settings.Get(), &CSimSettings::s_ClassDesc));
	EXPECT_EQ(settings.GetI32("starting_funds", 0), 700);
}

TEST_F(DBCompileTest, TheSourceCheckFailsOnAnyWarningOrErrorOfAnyFolderAndNamesFileAndLine) {
	Source("a.hxx", "node game\n{\n}\n");
	Source("ios/b.hxx", "node game\n{\n\tsim_Settings easy\n\t{\n\t}\n}\n");
	const std::string bundle = m_Roots.Bundle();
	SDBCompileResult clean;
	// Each folder is listed by itself as a root and a path. The check only reports: m_aCompiled
	// stays empty even on success.
	EXPECT_TRUE(CheckSources({{bundle, "data/db"}, {bundle, "data/db/ios"}}, clean)) << clean.m_Diagnostics;
	EXPECT_EQ(clean.m_iErrors, 0);
	EXPECT_TRUE(clean.m_aCompiled.empty());

	// A comment left open only warns while loading, and the start-up hides
	// it; the check does not.
	Source("ios/c.hxx", "node other\n/* never closed\n");
	SDBCompileResult warned;
	EXPECT_FALSE(CheckSources({{bundle, "data/db"}, {bundle, "data/db/ios"}}, warned));
	EXPECT_EQ(warned.m_iErrors, 1);
	EXPECT_NE(warned.m_Diagnostics.find("data/db/ios/c.hxx(2) : warning DBCONSOLE: "), std::string::npos)
		<< warned.m_Diagnostics;

	SDBCompileResult missing;
	EXPECT_FALSE(CheckSources({{bundle, "data/nowhere"}}, missing));
	EXPECT_FALSE(missing.m_Failure.empty());
}
