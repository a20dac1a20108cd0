// "dbdef"'s export of a node as the source of a node class: the file of a
// node holding one parameter of every kind against a golden file, the class
// name argument, short names, nodes without parameters, and names and texts
// that would leave the folder or break the source.
#include "engine/db/DBNodeClassExport.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/Log.h"
#include "engine/db/DBRef.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

using namespace vorn;

namespace {

// Collects what the exporter logs, so a test can compare the whole text, including that nothing
// was logged.
class CLines : public ILog {
public:
	void Printv(const char* format, va_list args) override {
		// Longer messages are cut to 511 characters by vsnprintf; the texts compared here are far
		// shorter.
		char line[512];
		vsnprintf(line, sizeof(line), format, args);
		m_Text += line;
	}
	std::string m_Text;
};

// Gives each test its own folders, platform and database, with a "test" node under the root as
// parent for the nodes to export.
class DBNodeClassExportTest : public ::testing::Test {
protected:
	DBNodeClassExportTest() : m_Platform(m_Roots.Bundle().c_str(), m_Roots.Documents().c_str()) {
		m_Test = m_Db.GetRoot().CreateChild("node", "test");
	}

	// An empty class name makes the exporter build one from the node name, as "ab" gives CDB_ab
	// below.
	bool Export(const DBRef& node, const char* className = "") {
		return ExportNodeClass(node, String(className), m_Platform.GetSaveFileDevice(), &m_Log);
	}
	std::string Exported(const char* file) { return CTempRoots::Read(m_Roots.Documents() + "/dbdef/" + file); }

	// Declaration order matters: the platform is constructed from the paths of m_Roots, and m_Test
	// is released before the database it points into.
	CTempRoots m_Roots;
	CPlatform m_Platform;
	CDatabase m_Db;
	DBRef m_Test;
	CLines m_Log;
};

} // namespace

TEST_F(DBNodeClassExportTest, ANodeWithEveryKindOfParameter) {
	DBRef sample = m_Test.CreateChild("node", "sample");
	CDBNode* p = sample.GetNode();
	p->SetInt("count", -3);
	// Above 2147483647, so a signed 32-bit form would come out negative.
	p->SetUInt("mask", 4000000000u);
	p->SetInt64("big", -9000000000LL);
	// The largest 64-bit unsigned value, which a signed form would print as -1.
	p->SetUInt64("huge", 18446744073709551615ULL);
	p->SetBool("enabled", true);
	p->SetReal("speed", 1.5f);
	p->SetVector2("size", Vec2f(1.0f, 2.0f));
	p->SetVector3("offset", Vec3f(0.5f, -0.25f, 3.0f));
	p->SetColor("tint", Color4(1.0f, 0.5f, 0.25f, 0.0f));
	p->SetRect("box", Rect(0, 0, 10, 20)); // no form: no line
	p->SetString("label", "say \"hi\"\\ there\nnext");
	p->SetStringW("wide", u"w");
	p->SetInt("a_name_of_23_characters", 7);
	p->SetString("quiet", "plain");
	ASSERT_TRUE(Export(sample));
	// The skipped rect is not reported either.
	EXPECT_EQ(m_Log.m_Text, "");
	const std::string golden =
		CTempRoots::Read(std::string(VORN_SOURCE_DIR) + "/tests/golden/platform/DBNODE_sample.txt");
	// Otherwise an empty golden text would match an empty export.
	ASSERT_FALSE(golden.empty());
	EXPECT_EQ(Exported("DBNODE_sample.txt"), golden);
}

TEST_F(DBNodeClassExportTest, ClassNameArgumentShortNamesAndNoParameters) {
	DBRef sample = m_Test.CreateChild("node", "sample");
	sample.GetNode()->SetInt("count", 1);
	ASSERT_TRUE(Export(sample, "CMy"));
	const std::string named = Exported("DBNODE_sample.txt");
	// rfind from position 0 can match only at the start, so the class line must open the file.
	EXPECT_EQ(named.rfind("class CMy : public CDBNode\r\n", 0), 0u) << named;
	// The argument replaces the class name only; the id, "samp" from "sample", and the "dbdef_"
	// name still come from the node.
	EXPECT_NE(named.find("DBNODE_IMPLEMENT( CMy, SERIALIZE_ID(\"samp\"), \"dbdef_sample\" );"), std::string::npos);
	EXPECT_NE(named.find("CMy::CMy()\r\n"), std::string::npos);

	ASSERT_TRUE(Export(m_Test.CreateChild("node", "ab")));
	// Compared byte for byte, including the mix of "\r\n" and bare "\n".
	EXPECT_EQ(Exported("DBNODE_ab.txt"), "class CDB_ab : public CDBNode\r\n"
										 "{\r\n"
										 "public:\r\n"
										 "\tDBNODE_DECLARE( CDB_ab, CDBNode );\r\n"
										 "\tCDBNodePtr Allocate() const { return new CDB_ab(); }\r\n"
										 "\tCDB_ab();\n\r\n"
										 "\t// parameters\r\n"
										 "};\r\n"
										 "\n\n"
										 "DBNODE_IMPLEMENT( CDB_ab, SERIALIZE_ID(\"ab\"), \"dbdef_ab\" );\r\n"
										 "\n"
										 "CDB_ab::CDB_ab()\r\n"
										 "{\r\n"
										 "}\r\n");
}

TEST_F(DBNodeClassExportTest, NamesAndTextsThatWouldEscape) {
	// The path finds no node, so a null reference is exported.
	EXPECT_FALSE(Export(m_Test.ResolvePath("nope")));
	EXPECT_EQ(m_Log.m_Text, "Failed to export db-node, invalid url.\r\n");
	EXPECT_FALSE(std::filesystem::exists(m_Roots.Documents() + "/dbdef/DBNODE_nope.txt"));

	// Dots, slashes, backslash, colon and control byte each become one underscore: "../a" gives
	// "___a".
	EXPECT_STREQ(NodeClassFileName(String("../a/b\\c:d\x01")).GetText(), "DBNODE____a_b_c_d_.txt");
	// A hex escape takes every hex digit after it, so "\x01" before "A" would read as \x01A;
	// closing and reopening the literal keeps them apart.
	EXPECT_STREQ(EscapeCLiteral(String("q\"b\\n\n\r\t\x01" "A\x7f")).GetText(), "q\\\"b\\\\n\\n\\r\\t\\x01\" \"A\\x7F");

	// A default longer than a formatted line is written whole.
	DBRef longer = m_Test.CreateChild("node", "long");
	const std::string text(700, 'x');
	longer.GetNode()->SetString("text", text.c_str());
	ASSERT_TRUE(Export(longer));
	// Matching the closing quote and line end shows that the tail was not cut.
	EXPECT_NE(Exported("DBNODE_long.txt").find("\"" + text + "\" );\r\n"), std::string::npos);
}
