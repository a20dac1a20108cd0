// Filling the database by name: folder imports from a mounted archive,
// compiled files found by name, typed folders mounted by library nodes, and
// the named factories under "factory".
// The console does not build nodes from declarations yet, so the sources here
// act through "#" commands that the tests register: "#mark w" records that a
// file ran, "#make n" gets or creates child n of the current node, "#put n p v"
// sets string parameter p of that child and "#own p v" one of the current node.
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/Database.h"
#include "engine/platform/FileDeviceIOS.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vorn;

namespace {

// The bundle device, recording what is opened and which folders are listed.
class CRecordingDevice : public ios::CFileDeviceIOS {
public:
	using ios::CFileDeviceIOS::CFileDeviceIOS;

	TSmartPtr<CFile> OpenRead(const char* path, UI32 flags) override {
		m_Opened.push_back(path);
		return ios::CFileDeviceIOS::OpenRead(path, flags);
	}
	UI32 ListDirectories(const char* path, TArray<String>& out) override {
		m_Listed.push_back(path);
		return ios::CFileDeviceIOS::ListDirectories(path, out);
	}

	std::vector<std::string> m_Opened;
	std::vector<std::string> m_Listed;
};

// One folder serves as bundle and documents folder: the device lists files
// from the documents folder and sub-folders from the bundle.
class CTestPlatform : public CPlatform {
public:
	explicit CTestPlatform(const std::string& root) : CPlatform(root.c_str(), root.c_str()), m_Device(root.c_str(), root.c_str()) {}
	CFileDevice* GetFileDevice() override { return &m_Device; }

	CRecordingDevice m_Device;
};

class ImportTestBase : public ::testing::Test {
protected:
	explicit ImportTestBase(const std::string& root) : m_Platform(root) {
		m_db.RegisterCommand(1, "mark", "", m_Listener, this, &ImportTestBase::OnCommand);
		m_db.RegisterCommand(2, "make", "", m_Listener, this, &ImportTestBase::OnCommand);
		m_db.RegisterCommand(3, "put", "", m_Listener, this, &ImportTestBase::OnCommand);
		m_db.RegisterCommand(4, "own", "", m_Listener, this, &ImportTestBase::OnCommand);
	}
	void TearDown() override { CDBConsole::FreeLexicons(); }

	void OnCommand(Event_UserCommand& e) {
		const TArray<SToken>& words = *e.args;
		auto word = [&](UI32 i) { return i < words.GetCount() ? words[i].text.GetText() : ""; };
		switch (e.id) {
		case 1:
			m_Marks.push_back(word(1));
			m_MarkNodes.push_back(e.node);
			break;
		case 2:
			e.node.CreateChild("node", word(1));
			break;
		case 3:
			e.node.FindChild(word(1)).SetString(word(2), word(3));
			break;
		case 4:
			e.node.SetString(word(1), word(2));
			break;
		}
	}

	// Names opened under the folder, in order.
	std::vector<std::string> OpenedUnder(const std::string& folder) const {
		std::vector<std::string> out;
		for (const std::string& name : m_Platform.m_Device.m_Opened)
			if (name.compare(0, folder.size(), folder) == 0)
				out.push_back(name);
		return out;
	}

	CTestPlatform m_Platform;
	CDatabase m_db;
	TEventListener<Event_UserCommand> m_Listener;
	std::vector<std::string> m_Marks;
	std::vector<DBRef> m_MarkNodes;
};

class ImportTest : public ImportTestBase {
protected:
	ImportTest() : ImportTestBase(std::string(VORN_FIXTURE_DIR) + "/imports") {
		m_bMounted = m_Platform.m_Device.Mount("data.bar", 0);
	}
	bool m_bMounted;
};

} // namespace

TEST_F(ImportTest, AFolderRunsItsSourcesThenItsTablesIntoTheRoot) {
	ASSERT_TRUE(m_bMounted);
	// b.hxx holds a line that does not parse: the import still succeeds.
	EXPECT_EQ(m_db.Import("data/db/ios"), 1);
	EXPECT_EQ(m_Marks, (std::vector<std::string>{"a", "b"}));
	for (const DBRef& node : m_MarkNodes)
		EXPECT_TRUE(node == m_db.GetRoot());
	EXPECT_EQ(OpenedUnder("data/db/ios/"),
		(std::vector<std::string>{"data/db/ios/a.hxx", "data/db/ios/b.hxx", "data/db/ios/c.csv"}));

	// A pattern runs only what it matches; a source by name runs alone.
	m_Marks.clear();
	m_Platform.m_Device.m_Opened.clear();
	EXPECT_EQ(m_db.Import("data\\db\\ios/b*"), 1);
	EXPECT_EQ(m_Marks, std::vector<std::string>{"b"});
	EXPECT_EQ(m_db.Import("data/db/ios/A.HXX"), 1);
	EXPECT_EQ(m_Marks, (std::vector<std::string>{"b", "a"}));
}

TEST_F(ImportTest, CompiledFilesAreFoundByNameAndMergedIntoTheRoot) {
	ASSERT_TRUE(m_bMounted);
	const DBRef root = m_db.GetRoot();
	EXPECT_EQ(m_db.Import("db"), 1);
	EXPECT_TRUE(root.FindChild("from_qdc").IsValid());
	EXPECT_FALSE(root.FindChild("from_qdb").IsValid());
	EXPECT_EQ(m_db.Import("solo"), 1); // only the ".qdb" exists
	EXPECT_TRUE(root.FindChild("solo_child").IsValid());
	EXPECT_EQ(m_db.Import("db.qdb"), 1); // "db.qdb.qdc" and ".qdb" fail, the name itself loads
	EXPECT_TRUE(root.FindChild("from_qdb").IsValid());

	const I32 children = root.GetChildCount();
	EXPECT_EQ(m_db.Import("missing"), 0);
	EXPECT_EQ(m_db.Import("missing.hxx"), 0);
	EXPECT_EQ(root.GetChildCount(), children);
}

TEST_F(ImportTest, InlineSourcesRunOnlyThroughLoadText) {
	ASSERT_TRUE(m_bMounted);
	EXPECT_EQ(m_db.Import("x.inl"), 0);
	EXPECT_TRUE(m_Marks.empty());
	EXPECT_EQ(m_db.LoadText("x.inl"), 1);
	EXPECT_EQ(m_Marks, std::vector<std::string>{"x"});
}

TEST(GetExtensionTest, TextAfterTheLastDot) {
	const char* cases[][2] = {{"a.b.c", "c"}, {"a.", ""}, {"a", ""}, {"", ""}, {"data/db.qdc", "qdc"}, {".hxx", "hxx"}};
	for (const auto& c : cases)
		EXPECT_STREQ(GetExtension(String(c[0])).GetText(), c[1]) << c[0];
}

namespace {

// Made before the fixture's platform, which needs its folder.
struct STempRootsHolder {
	CTempRoots m_Roots;
};

class TypedFolderTest : public STempRootsHolder, public ImportTestBase {
protected:
	TypedFolderTest() : ImportTestBase(m_Roots.Bundle()) {
		const std::string lib = m_Roots.Bundle() + "/lib/";
		CTempRoots::Write(lib + "weapons/_default.hxx", "#make default\r\n#put default damage 10\r\n#put default ammo 30\r\n");
		CTempRoots::Write(lib + "weapons/rifle.hxx", "#own damage 25\r\n");
		CTempRoots::Write(lib + "weapons/rifle.qdc", "not read here");
		CTempRoots::Write(lib + "weapons/pistol.hxx", "#own damage 5\r\n");
		CTempRoots::Write(lib + "weapons/_notes.hxx", "#make notes_ran\r\n");
		CTempRoots::Write(lib + "bad-name/_default.hxx", "#make default\r\n");
		CTempRoots::Write(lib + "plain/readme.hxx", "#mark plain\r\n");
		CTempRoots::Write(m_Roots.Base() + "/outside/_default.hxx", "#make default\r\n");
		CTempRoots::Write(m_Roots.Base() + "/outside/secret.hxx", "#own leaked 1\r\n");
		std::error_code ec;
		std::filesystem::create_directory_symlink(m_Roots.Base() + "/outside", lib + "linked", ec);
		m_bLinkMade = !ec;
	}

	bool m_bLinkMade = false;
};

} // namespace

TEST_F(TypedFolderTest, ALibraryMountsItsFolderOnce) {
	const DBRef root = m_db.GetRoot();
	DBRef library = root.CreateChild("library", "lib");
	library.SetString("url", "lib");
	library.SetString("weapons", "node_greater"); // the type of the "weapons" sub-folder

	m_db.LinkLibraries(root);
	m_db.LinkLibraries(root);
	int listings = 0;
	for (const std::string& path : m_Platform.m_Device.m_Listed)
		listings += path == "lib/*.*";
	EXPECT_EQ(listings, 1);
	EXPECT_TRUE(library.GetBool("linked", false));

	const DBRef weapons = library.FindChild("weapons");
	ASSERT_TRUE(weapons.IsValid());
	EXPECT_TRUE(IsKindOf(weapons.GetNode(), &CDBGreaterNode::s_ClassDesc));
	const DBRef rifle = weapons.FindChild("rifle");
	ASSERT_TRUE(rifle.IsValid());
	static const String none;
	EXPECT_STREQ(rifle.GetString("damage", none).GetText(), "25");
	EXPECT_STREQ(rifle.GetString("ammo", none).GetText(), "30");
	const DBRef mesh = rifle.FindChild("mesh");
	ASSERT_TRUE(mesh.IsValid());
	EXPECT_EQ(mesh.GetNode()->GetClassDesc(), &CDBResource::s_ClassDesc);
	EXPECT_STREQ(mesh.GetString("url", none).GetText(), "file:lib/weapons/rifle.qdc");
	// An entry without a compiled file has no mesh.
	const DBRef pistol = weapons.FindChild("pistol");
	ASSERT_TRUE(pistol.IsValid());
	EXPECT_STREQ(pistol.GetString("damage", none).GetText(), "5");
	EXPECT_FALSE(pistol.FindChild("mesh").IsValid());

	// Names with other characters and files starting with '_' are skipped;
	// a folder without "_default.hxx" is an empty node.
	EXPECT_FALSE(library.FindChild("bad-name").IsValid());
	EXPECT_FALSE(weapons.FindChild("_notes").IsValid());
	EXPECT_FALSE(weapons.FindChild("notes_ran").IsValid());
	EXPECT_FALSE(weapons.FindChild("default").IsValid());
	ASSERT_TRUE(library.FindChild("plain").IsValid());
	EXPECT_EQ(library.FindChild("plain").GetChildCount(), 0);
	EXPECT_TRUE(m_Marks.empty());
	// A link inside the folder is not followed out of it.
	if (m_bLinkMade) {
		EXPECT_FALSE(library.FindChild("linked").IsValid());
	}
}

TEST_F(TypedFolderTest, ReloadingAnEntryRebuildsTheSameNode) {
	const DBRef root = m_db.GetRoot();
	DBRef library = root.CreateChild("library", "lib");
	library.SetString("url", "lib");
	m_db.LinkLibraries(root);
	const DBRef rifle = library.FindChild("weapons").FindChild("rifle");
	ASSERT_TRUE(rifle.IsValid());
	rifle.SetString("stale", "yes");

	CTempRoots::Write(m_Roots.Bundle() + "/lib/weapons/rifle.hxx", "#own damage 40\r\n");
	EXPECT_TRUE(rifle.ReloadResources(nullptr, 0));
	const DBRef again = library.FindChild("weapons").FindChild("rifle");
	EXPECT_TRUE(again == rifle);
	static const String none;
	EXPECT_STREQ(again.GetString("damage", none).GetText(), "40");
	EXPECT_STREQ(again.GetString("ammo", none).GetText(), "30");
	EXPECT_FALSE(again.HasParameter("stale"));
	EXPECT_TRUE(again.FindChild("mesh").IsValid());
}

TEST_F(TypedFolderTest, LibraryUrlsMustStayInsideTheDevice) {
	const DBRef root = m_db.GetRoot();
	for (const char* url : {"../outside", "/lib", "", "lib/../../outside"}) {
		DBRef library = root.CreateChild("library", "bad");
		library.SetString("url", url);
		EXPECT_FALSE(static_cast<CDBLibrary*>(library.GetNode())->Link()) << url;
		EXPECT_FALSE(library.GetBool("linked", false)) << url;
		EXPECT_EQ(library.GetChildCount(), 0) << url;
		library.Delete(true);
	}
	EXPECT_TRUE(m_Platform.m_Device.m_Listed.empty());
}

TEST_F(TypedFolderTest, NamedFactoriesLiveUnderFactory) {
	const DBRef factories = m_db.GetRoot().GetOrCreateChild("factory");
	factories.CreateChild("node", "x");
	CObjectFactory* pFactory = m_db.GetFactory("x");
	ASSERT_NE(pFactory, nullptr);
	EXPECT_TRUE(factories.FindChild("__invalid__").IsValid());
	EXPECT_TRUE(IsKindOf(factories.FindChild("x").GetNode(), &CDBFactory::s_ClassDesc));
	EXPECT_EQ(m_db.GetFactory("X"), pFactory);
	EXPECT_NE(m_db.GetFactory("y"), nullptr);
	EXPECT_EQ(factories.GetChildCount(), 3);
}
