// The database: its registration table, node streams against the independent
// fixture writer, compiled files from a folder and from an archive, the
// reader's limits and cut streams, blobs, templates in outside data and the
// order of teardown.
#include "engine/core/io/FileDevice.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamZ.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/DBTemplate.h"
#include "engine/db/Database.h"
#include "engine/db/console/DBConsole.h"
#include "engine/platform/Platform.h"
#include "game/app/EngineKinds.h"
#include "tests/TestPaths.h"
#include "tests/platform/TempRoots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

namespace {

std::vector<byte> ReadFixture(const std::string& name) {
	std::ifstream f(std::string(VORN_FIXTURE_DIR) + "/" + name, std::ios::binary);
	return std::vector<byte>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

CDBNodePtr ReadBytes(CDatabase& db, const std::vector<byte>& bytes, UI32 size) {
	CConstBufferStream stream(bytes.data(), size);
	return db.ReadNode(&stream);
}

CDBNodePtr ReadFixtureNode(CDatabase& db, const std::string& name) {
	const std::vector<byte> bytes = ReadFixture(name);
	EXPECT_FALSE(bytes.empty()) << name;
	return ReadBytes(db, bytes, UI32(bytes.size()));
}

CDBNodePtr AddKind(CDatabase& db, CDBNode* pParent, const char* typeName) {
	CDBNodePtr p = db.CreateNode(typeName);
	EXPECT_TRUE(p) << typeName;
	if (!p)
		return p;
	p->SetName(typeName);
	pParent->AddChild(p);
	return p;
}

// The tree that tests/tools/make_fixtures.py writes as "db/db.qdb", plus two
// volatile children that a stream never carries.
CDBNodePtr BuildTestTree(CDatabase& db) {
	CDBNodePtr root = db.CreateNode("node");
	root->SetName("SG");
	root->SetInt("version", 3);
	root->SetString("title", "Vorn");
	const char* kinds[] = {"node", "node_greater", "node_lesser", "leaf", "library", "res", "tex", "sample",
		"plate", "atlas", "emitter", "box", "bt_node", "bt_play", "bt_select", "bt_blend", "bt_impulse", "blob",
		"fontext", "audio_output", "audiofx_simple_delay", "audiofx_multitap", "audiofx_reverb", "audiofx_filter",
		"audiofx_base"};
	for (const char* kind : kinds) {
		CDBNodePtr p = AddKind(db, root, kind);
		const String name(kind);
		if (name == String("node")) {
			p->SetInt("count", -7);
			p->SetInt64("big", -(I64(1) << 40));
			p->SetUInt("mask", 0xFFFFFFF0u);
			p->SetReal("ratio", 0.25f);
			p->SetBool("on", true);
			p->SetString("label", "caf\xc3\xa9");
			p->SetStringW("wide", u"w\u00f6rd");
			p->SetVector3("pos", Vec3f(1.0f, -2.5f, 3.0f));
			CDBNodePtr inner = AddKind(db, p, "node");
			inner->SetName("inner");
			inner->SetInt("depth", 2);
			AddKind(db, inner, "leaf")->SetName("deep");
			// Run-time state inside a written subtree.
			AddKind(db, inner, "volatile");
		} else if (name == String("node_greater")) {
			p->SetInt("hp", 5);
		} else if (name == String("node_lesser")) {
			p->SetInt("hp", 7);
		} else if (name == String("res")) {
			p->SetString("url", "file:models/crate.sg");
		} else if (name == String("tex")) {
			p->SetString("url", "file:textures/crate.png");
		} else if (name == String("blob")) {
			for (UI32 i = 0; i < 130; ++i) {
				const byte b = byte((i * 7 + 3) & 0xFF);
				p->GetRawData()->Write(&b, 1);
			}
		}
		if (name == String("sample"))
			AddKind(db, root, "volatile_leaf");
	}
	return root;
}

// Equal by class, name, parameters (names, types, text of the values), blob
// bytes and children in order; every node belongs to the database.
void ExpectSameTree(const CDBNode* a, const CDBNode* b, const CDatabase* pDatabase, const std::string& path = "") {
	ASSERT_TRUE(a && b) << path;
	const std::string here = path + "/" + b->GetName().GetText();
	EXPECT_EQ(a->GetClassDesc(), b->GetClassDesc()) << here;
	EXPECT_EQ(a->GetName(), b->GetName()) << here;
	if (pDatabase) {
		EXPECT_EQ(a->GetDatabase(), pDatabase) << here;
	}
	ASSERT_EQ(a->GetParamCount(), b->GetParamCount()) << here;
	for (UI32 i = 0; i < a->GetParamCount(); ++i) {
		EXPECT_EQ(a->GetParamName(i), b->GetParamName(i)) << here;
		EXPECT_EQ(a->GetParamValue(i)->GetType(), b->GetParamValue(i)->GetType()) << here << " " << i;
		EXPECT_EQ(a->GetParamValue(i)->ToString(), b->GetParamValue(i)->ToString()) << here << " " << i;
	}
	CMemoryStream* pa = const_cast<CDBNode*>(a)->GetRawData();
	CMemoryStream* pb = const_cast<CDBNode*>(b)->GetRawData();
	ASSERT_EQ(pa != nullptr, pb != nullptr) << here;
	if (pa) {
		ASSERT_EQ(pa->GetSize(), pb->GetSize()) << here;
		EXPECT_EQ(0, memcmp(pa->GetData(), pb->GetData(), pa->GetSize())) << here;
	}
	ASSERT_EQ(a->GetChildCount(), b->GetChildCount()) << here;
	for (UI32 i = 0; i < a->GetChildCount(); ++i)
		ExpectSameTree(a->GetChild(i), b->GetChild(i), pDatabase, here);
}

// The written tree: the same without its volatile nodes.
CDBNodePtr PersistentCopy(const CDBNode* p) {
	CDBNodePtr copy = p->CreateNew();
	copy->SetName(p->GetName().GetText());
	copy->CopyParams(*p);
	if (CMemoryStream* pRaw = const_cast<CDBNode*>(p)->GetRawData())
		*copy->GetRawData() = *pRaw;
	for (UI32 i = 0; i < p->GetChildCount(); ++i)
		if (p->GetChild(i)->IsPersistent())
			copy->AddChild(PersistentCopy(p->GetChild(i)));
	return copy;
}

class CFixturePlatform {
public:
	explicit CFixturePlatform(const char* folder)
		: m_Root(std::string(VORN_FIXTURE_DIR) + "/" + folder), m_Platform(m_Root.c_str(), m_Root.c_str()) {}
	CPlatform& Get() { return m_Platform; }

private:
	std::string m_Root;
	CPlatform m_Platform;
};

} // namespace

TEST(Database, RegistersTheKindTableInOrderWithPhases) {
	CDatabase db;
	CObjectFactory& factory = db.GetObjectFactory();
	for (UI32 row = 0; row < DB_KIND_COUNT; ++row) {
		const SDBKind& kind = g_aDBKinds[row];
		CObjectCreator* pCreator = factory.FindCreator(kind.uiClassId);
		ASSERT_NE(pCreator, nullptr) << kind.pszTypeName;
		EXPECT_EQ(factory.FindCreatorByName(kind.pszTypeName), pCreator) << kind.pszTypeName;
		EXPECT_EQ(pCreator->GetPhase(), row < ENGINE_KIND_COUNT ? 1u : 2u) << kind.pszTypeName;
		CDBNodePtr p = db.CreateNode(kind.pszTypeName);
		ASSERT_TRUE(p) << kind.pszTypeName;
		EXPECT_EQ(p->GetCreator()->GetClassId(), kind.uiClassId == dbkind::Template.uiClassId ? 0u : kind.uiClassId);
		EXPECT_EQ(p->GetDatabase(), &db);
	}
	EXPECT_EQ(FourCC("DBNO"), 0x4F4E4244u);
	EXPECT_EQ(db.GetRegistrationPhase(), 2u);
	// Value kinds share the factory but are no node types.
	EXPECT_FALSE(db.CreateNode("int"));
	EXPECT_FALSE(db.CreateNode("no_such_type"));
	EXPECT_EQ(db.GetRootNode()->GetDatabase(), &db);
	EXPECT_EQ(db.GetEnumRootNode()->GetDatabase(), &db);
	EXPECT_TRUE(db.GetRootNode()->GetName().IsEmpty());
}

// Without the engine's table only the database's own rows are filled; the
// other rows stay empty and keep their places, so the table's order holds.
TEST(Database, RowsOfLibrariesNotHandedOverStayEmpty) {
	ASSERT_TRUE(SetDBKindRegistrations(nullptr, 0));
	{
		CDBKindTable own;
		RegisterDBNodeKinds(own);
		CDatabase db;
		CObjectFactory& factory = db.GetObjectFactory();
		for (UI32 row = 0; row < DB_KIND_COUNT; ++row) {
			const SDBKind& kind = g_aDBKinds[row];
			EXPECT_EQ(factory.FindCreator(kind.uiClassId), own.Get(row)) << kind.pszTypeName;
		}
		EXPECT_FALSE(db.CreateNode("plate"));
		EXPECT_FALSE(db.CreateNode("audio_output"));
		EXPECT_TRUE(db.CreateNode("blob"));
	}
	// More functions than the table holds change nothing.
	PFN_RegisterDBNodeKinds apfnMany[MAX_DB_KIND_REGISTRATIONS + 1] = {};
	EXPECT_FALSE(SetDBKindRegistrations(apfnMany, MAX_DB_KIND_REGISTRATIONS + 1));
	EXPECT_FALSE(CDatabase().CreateNode("emitter"));
	InstallEngineNodeKinds();
	EXPECT_TRUE(CDatabase().CreateNode("emitter"));
}

TEST(Database, WriteNodeGivesTheIndependentWritersBytes) {
	CDatabase db;
	CDBNodePtr tree = BuildTestTree(db);
	CMemoryStream out;
	ASSERT_TRUE(db.WriteNode(&out, DBRef(tree)));

	const byte prefix[] = {0x04, 0x5D, 0x2A, 0x6C, 0x00, 0x00, 0x01, 0x00, 0x5E, 0xBA,
		0x7A, 0xDA, 0x00, 0x00, 0x01, 0x00, 0x44, 0x42, 0x4E, 0x4F};
	ASSERT_GE(out.GetSize(), sizeof(prefix));
	EXPECT_EQ(0, memcmp(out.GetData(), prefix, sizeof(prefix)));

	const std::vector<byte> golden = ReadFixture("db/db.qdb");
	ASSERT_EQ(out.GetSize(), golden.size());
	EXPECT_EQ(0, memcmp(out.GetData(), golden.data(), golden.size()));

	// Read back: equal to the tree without its volatile nodes, all linked.
	out.Seek(0, SEEK_ORIGIN_START);
	CDBNodePtr back = db.ReadNode(&out);
	ExpectSameTree(back, PersistentCopy(tree), &db);
}

TEST(Database, WriteNodeRefusesNullAndVolatileNodes) {
	CDatabase db;
	CMemoryStream out;
	EXPECT_FALSE(db.WriteNode(&out, DBRef()));
	EXPECT_EQ(out.GetSize(), 0u);
	EXPECT_FALSE(db.WriteNode(&out, DBRef(db.CreateNode("volatile"))));
}

TEST(Database, LoadBinaryFromFolderAndArchive) {
	CDatabase db;
	CDBNodePtr expected = PersistentCopy(BuildTestTree(db));
	{
		CFixturePlatform platform("db");
		EXPECT_FALSE(db.LoadBinary(nullptr));
		EXPECT_FALSE(db.LoadBinary("missing.qdb"));
		for (const char* name : {"db.qdb", "db.qdc"}) {
			SCOPED_TRACE(name);
			ExpectSameTree(db.LoadBinary(name), expected, &db);
		}
	}
	{
		CFixturePlatform platform("dbbar");
		ASSERT_TRUE(platform.Get().GetFileDevice()->Mount("db.bar", 0));
		for (const char* name : {"db.qdb", "db.qdc"}) {
			SCOPED_TRACE(name);
			ExpectSameTree(db.LoadBinary(name), expected, &db);
		}
	}
	// Without a platform there is no file device to read from.
	EXPECT_FALSE(db.LoadBinary("db.qdb"));
}

TEST(Database, ReadNodeChecksTheHeader) {
	CDatabase db;
	std::vector<byte> bytes = ReadFixture("db/db.qdb");
	ASSERT_GT(bytes.size(), 16u);
	bytes[8] ^= 1; // content magic
	EXPECT_FALSE(ReadBytes(db, bytes, UI32(bytes.size())));
	bytes[8] ^= 1;
	bytes[12] ^= 1; // content version
	EXPECT_FALSE(ReadBytes(db, bytes, UI32(bytes.size())));
	// A stream whose top object is a value, not a node.
	const byte value[] = {0x04, 0x5D, 0x2A, 0x6C, 0x00, 0x00, 0x01, 0x00, 0x5E, 0xBA, 0x7A, 0xDA, 0x00, 0x00, 0x01,
		0x00, 'S', 'I', '3', '2', 4, 0, 0, 0, 1, 0, 0, 0};
	EXPECT_FALSE(ReadBytes(db, std::vector<byte>(std::begin(value), std::end(value)), sizeof(value)));
}

TEST(Database, ChildCountAndNestingLimits) {
	CDatabase db;
	CDBNodePtr wide = ReadFixtureNode(db, "dbnodes/children_150000.qdb");
	ASSERT_TRUE(wide);
	EXPECT_EQ(wide->GetChildCount(), 150000u);
	EXPECT_EQ(wide->GetChild(149999)->GetParentNode(), wide.Get());
	EXPECT_EQ(wide->GetChild(149999)->GetDatabase(), &db);
	EXPECT_EQ(CDBNode::GetRecursionCounter(), 0);

	EXPECT_FALSE(ReadFixtureNode(db, "dbnodes/children_150001.qdb"));
	ASSERT_NE(CDBNode::GetLastReadError(), nullptr);
	EXPECT_STREQ(CDBNode::GetLastReadError(), "nChildren > MAX_CHILDREN");
	EXPECT_EQ(CDBNode::GetRecursionCounter(), 0);

	CDBNodePtr deep = ReadFixtureNode(db, "dbnodes/nest_256.qdb");
	ASSERT_TRUE(deep);
	UI32 levels = 0;
	for (CDBNode* p = deep; p->GetChildCount() > 0; p = p->GetChild(0))
		++levels;
	EXPECT_EQ(levels, 256u);
	EXPECT_EQ(CDBNode::GetRecursionCounter(), 0);

	// One level more fails the whole read, not only the innermost node.
	EXPECT_FALSE(ReadFixtureNode(db, "dbnodes/nest_257.qdb"));
	EXPECT_STREQ(CDBNode::GetLastReadError(), "ms_iRecursionCounter > DBNODE_MAX_RECURSION");
	EXPECT_EQ(CDBNode::GetRecursionCounter(), 0);
}

namespace {

// A plain node that tells, when it dies, how many children its array had room for.
class CCapacityNode : public CDBNode {
	VORN_DECLARE_DBNODE(CCapacityNode)
public:
	~CCapacityNode() override { s_uiLastCapacity = m_aChildren.GetCapacity(); }
	static UI32 s_uiLastCapacity;
};
VORN_DEFINE_SERIALIZABLE(CCapacityNode, CDBNode, FourCC("DBNO"), 0, 0, nullptr);
UI32 CCapacityNode::s_uiLastCapacity = 0;

} // namespace

TEST(Database, ReadReservesAnnouncedChildrenOnlyAsFarAsTheBytesGo) {
	CDatabase db;
	// Found before the plain node's creator: top records become capacity nodes.
	db.GetObjectFactory().Register(&CCapacityNode::s_Creator);

	// 150000 children land in one array of exactly that size, not one grown 8 at a time.
	CDBNodePtr wide = ReadFixtureNode(db, "dbnodes/children_150000.qdb");
	ASSERT_TRUE(wide);
	EXPECT_EQ(wide->GetNumChildren(), 150000u);
	wide.Release();
	EXPECT_EQ(CCapacityNode::s_uiLastCapacity, 150000u);

	// The same record cut after three children: the announced count is not
	// believed beyond what the bytes left could hold (8 bytes per chunk at least).
	const std::vector<byte> whole = ReadFixture("dbnodes/children_150000.qdb");
	const UI32 header = 16 + 8 + 7 + 4 + 4;
	EXPECT_FALSE(ReadBytes(db, whole, header + 19 * 3));
	EXPECT_LE(CCapacityNode::s_uiLastCapacity, 19u * 3 / 8);
	EXPECT_EQ(CDBNode::GetRecursionCounter(), 0);
}

TEST(Database, EveryTruncationOfTheTreeFails) {
	CDatabase db;
	const std::vector<byte> bytes = ReadFixture("db/db.qdb");
	ASSERT_GT(bytes.size(), 1000u);
	for (UI32 n = 0; n < bytes.size(); ++n) {
		EXPECT_FALSE(ReadBytes(db, bytes, n)) << "cut at " << n;
		ASSERT_EQ(CDBNode::GetRecursionCounter(), 0) << "cut at " << n;
	}
	EXPECT_TRUE(ReadBytes(db, bytes, UI32(bytes.size())));
}

TEST(Database, ChunksThatAreNoNodes) {
	CDatabase db;
	// An unknown class and a value inside a record are dropped; later children still come.
	CDBNodePtr mixed = ReadFixtureNode(db, "dbnodes/mixed.qdb");
	ASSERT_TRUE(mixed);
	ASSERT_EQ(mixed->GetChildCount(), 1u);
	EXPECT_EQ(mixed->GetChild(0)->GetName(), String("after"));

	// An unknown chunk that is the last announced child and ends the stream reads.
	CDBNodePtr last = ReadFixtureNode(db, "dbnodes/unknown_last.qdb");
	ASSERT_TRUE(last);
	EXPECT_EQ(last->GetChildCount(), 1u);
	// The same with one more child announced is a cut stream.
	EXPECT_FALSE(ReadFixtureNode(db, "dbnodes/unknown_more.qdb"));
	EXPECT_EQ(CDBNode::GetRecursionCounter(), 0);
}

TEST(Database, BlobCountsAreCheckedBeforeAnyGrowth) {
	CDatabase db;
	// 30 bytes of record claiming 50 MB: refused before the buffer grows.
	EXPECT_FALSE(ReadFixtureNode(db, "dbnodes/blob_claim.qdb"));
	EXPECT_FALSE(ReadFixtureNode(db, "dbnodes/blob_over.qdb"));

	for (UI32 size : {CDBBlob::MAX_BLOB_SIZE, CDBBlob::MAX_BLOB_SIZE + 1}) {
		CDBNodePtr blob = db.CreateNode("blob");
		ASSERT_TRUE(blob->GetRawData()->WritePadding(size));
		blob->GetRawData()->GetData()[size - 1] = 0x5A;
		CMemoryStream out;
		ASSERT_TRUE(db.WriteNode(&out, DBRef(blob)));
		out.Seek(0, SEEK_ORIGIN_START);
		CDBNodePtr back = db.ReadNode(&out);
		if (size == CDBBlob::MAX_BLOB_SIZE) {
			ASSERT_TRUE(back);
			ASSERT_EQ(back->GetRawData()->GetSize(), size);
			EXPECT_EQ(back->GetRawData()->GetData()[size - 1], 0x5A);
		} else {
			EXPECT_FALSE(back);
		}
	}
}

TEST(Database, TemplatesInOutsideDataRegisterNothing) {
	CDatabase db;
	CObjectFactory& factory = db.GetObjectFactory();
	CObjectCreator* pBuiltIn = factory.FindCreatorByName("node");

	CDBNodePtr read = ReadFixtureNode(db, "dbnodes/templates.qdb");
	ASSERT_TRUE(read);
	ASSERT_EQ(read->GetChildCount(), 2u);
	EXPECT_FALSE(factory.HasType("soldier"));
	EXPECT_EQ(factory.FindCreator(FourCC("SOLD")), nullptr);
	EXPECT_EQ(factory.FindCreatorByName("node"), pBuiltIn);
	EXPECT_TRUE(db.IsTemplateRegistrationOn());

	CDBNodePtr into = db.CreateNode("node");
	{
		const std::vector<byte> bytes = ReadFixture("dbnodes/templates.qdb");
		CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
		ASSERT_TRUE(db.ReadNodeInto(&stream, DBRef(into), true));
	}
	EXPECT_EQ(into->GetName(), String("top"));
	EXPECT_EQ(into->GetChildCount(), 2u);
	EXPECT_FALSE(factory.HasType("soldier"));

	// Compiled content is trusted: the same stream loaded as a database file registers.
	CFixturePlatform platform("dbnodes");
	CDBNodePtr loaded = db.LoadBinary("templates.qdb");
	ASSERT_TRUE(loaded);
	EXPECT_TRUE(factory.HasType("soldier"));
	CDBNodePtr soldier = db.CreateNode("soldier");
	ASSERT_TRUE(soldier);
	EXPECT_EQ(soldier->GetInt("hp", 0), 10);
}

TEST(Database, RefusedCompiledFileLeavesTheFactoryAsItWas) {
	// The file holds two templates, "medic" and "soldier" (whose serial id of
	// four NULs names no class); the damaged copy fails its checksum.
	CFixturePlatform platform("dbnodes");
	CDatabase db;
	CObjectFactory& factory = db.GetObjectFactory();
	CDBConsole console(&db, 0);
	const auto run = [&](const char* text) {
		CConstBufferStream stream(text, UI32(std::strlen(text)));
		console.RunStream(&stream, false, "after.hxx", 0);
	};

	EXPECT_FALSE(db.LoadBinary("templates_damaged.qdc"));
	for (const char* name : {"soldier", "medic"})
		EXPECT_FALSE(factory.HasType(name)) << name;
	EXPECT_EQ(factory.FindCreator(FourCC("MEDI")), nullptr);
	// A text source that names them gets none of the file's types (the
	// file's defaults are hp 3 and 4), and one that declares them makes its own.
	run("soldier alpha {}\nmedic beta {}\n");
	EXPECT_EQ(db.GetRoot().FindChild("alpha").GetI32("hp", -1), -1);
	EXPECT_EQ(db.GetRoot().FindChild("beta").GetI32("hp", -1), -1);
	run("template soldier { string serial_id = \"SOLD\"; int hp = 10; }\nsoldier gamma {}\n");
	ASSERT_TRUE(db.GetRoot().FindChild("gamma").IsValid());
	EXPECT_EQ(db.GetRoot().FindChild("gamma").GetI32("hp", 0), 10);

	// Whole, the file registers the template with a class id and never one
	// without; once the tree goes, so does its type.
	{
		CDBNodePtr loaded = db.LoadBinary("templates.qdc");
		ASSERT_TRUE(loaded);
		ASSERT_EQ(loaded->GetChildCount(), 2u);
		EXPECT_TRUE(factory.HasType("medic"));
		EXPECT_EQ(factory.FindCreator(0), nullptr);
		CDBNodePtr soldier = db.CreateNode("soldier");
		ASSERT_TRUE(soldier);
		EXPECT_EQ(soldier->GetInt("hp", 0), 10);
	}
	EXPECT_FALSE(factory.HasType("medic"));
	run("medic delta {}\nsoldier epsilon {}\n");
	EXPECT_EQ(db.GetRoot().FindChild("delta").GetI32("hp", -1), -1);
	EXPECT_EQ(db.GetRoot().FindChild("epsilon").GetI32("hp", 0), 10);
}

TEST(Database, WriteNodeFailsRatherThanWriteATemplateNoReaderKnows) {
	// Read from outside data, the templates stay unregistered: written,
	// they would go out under class id 0 and vanish when read back.
	CDatabase db;
	CDBNodePtr read = ReadFixtureNode(db, "dbnodes/templates.qdb");
	ASSERT_TRUE(read);
	CMemoryStream out;
	EXPECT_FALSE(db.WriteNode(&out, DBRef(read)));
	EXPECT_FALSE(db.WriteNode(&out, DBRef(read->GetChild(0))));

	// A registered template writes under its serial id and reads back as an
	// instance of itself, with its parameters.
	CDBNodePtr top = db.CreateNode("node");
	const DBRef templ = DBRef(top).CreateChild("template", "soldier");
	templ.SetString("serial_id", "SOLD");
	templ.SetI32("hp", 10);
	db.OnBlockClosed(templ);
	CMemoryStream good;
	ASSERT_TRUE(db.WriteNode(&good, DBRef(top)));
	good.Seek(0, SEEK_ORIGIN_START);
	CDBNodePtr back = db.ReadNode(&good);
	ASSERT_TRUE(back);
	ASSERT_EQ(back->GetChildCount(), 1u);
	EXPECT_EQ(back->GetChild(0)->GetName(), String("soldier"));
	EXPECT_EQ(back->GetChild(0)->GetInt("hp", 0), 10);
}

TEST(Database, LoadBinaryRefusesEveryDamagedBitOfACompressedFile) {
	// Each bit of the ".qdc" fixture flipped in turn: the file is refused,
	// or the bit lay outside what zlib checks (the "QdZP" sizes, the zlib
	// header's level bits) and the tree is the same as from the whole file.
	const std::vector<byte> whole = ReadFixture("db/db.qdc");
	ASSERT_GT(whole.size(), 12u);
	CTempRoots roots;
	const std::string path = roots.Bundle() + "/db.qdc";
	CPlatform platform(roots.Bundle().c_str(), roots.Documents().c_str());
	CDatabase db;
	CTempRoots::Write(path, std::string(whole.begin(), whole.end()));
	CDBNodePtr expected = db.LoadBinary("db.qdc");
	ASSERT_TRUE(expected);
	// The byte is changed in place and put back: a file truncated and
	// written anew is flushed to the disk at every close.
	std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
	ASSERT_TRUE(file.is_open());
	const auto putByte = [&file](size_t at, byte value) {
		file.seekp(std::streamoff(at));
		file.put(char(value));
		file.flush();
	};
	UI32 refused = 0, same = 0;
	for (size_t bit = 0; bit < whole.size() * 8; ++bit) {
		putByte(bit / 8, byte(whole[bit / 8] ^ (1 << (bit % 8))));
		CDBNodePtr loaded = db.LoadBinary("db.qdc");
		putByte(bit / 8, whole[bit / 8]);
		if (!loaded) {
			++refused;
			continue;
		}
		SCOPED_TRACE("bit " + std::to_string(bit));
		ExpectSameTree(loaded, expected, &db);
		++same;
	}
	EXPECT_EQ(refused + same, whole.size() * 8);
	// The data itself is checked: only the header's bits can pass.
	EXPECT_LE(same, 12u * 8 + 16);
}

TEST(Database, ReadNodeIntoNeedsATargetAndANode) {
	CDatabase db;
	const std::vector<byte> bytes = ReadFixture("dbnodes/mixed.qdb");
	CConstBufferStream stream(bytes.data(), UI32(bytes.size()));
	EXPECT_FALSE(db.ReadNodeInto(&stream, DBRef(), false));
	CDBNodePtr target = db.CreateNode("node");
	target->SetName("keep");
	AddKind(db, target, "leaf");
	CConstBufferStream cut(bytes.data(), 20);
	EXPECT_FALSE(db.ReadNodeInto(&cut, DBRef(target), false));
	EXPECT_EQ(target->GetChildCount(), 1u);
	stream.Seek(0, SEEK_ORIGIN_START);
	ASSERT_TRUE(db.ReadNodeInto(&stream, DBRef(target), false));
	EXPECT_EQ(target->GetName(), String("keep"));
	ASSERT_EQ(target->GetChildCount(), 1u);
	EXPECT_EQ(target->GetChild(0)->GetName(), String("after"));
	EXPECT_EQ(target->GetChild(0)->GetParentNode(), target.Get());
}

TEST(Database, NodesHeldOutsideOutliveTheirDatabase) {
	CDBNodePtr held;
	CDBNodePtr enumHeld;
	CDBNodePtr templ;
	{
		TSmartPtr<CDatabase> db = MakeRef<CDatabase>();
		CDatabase* pDb = db;
		held = AddKind(*pDb, pDb->GetRootNode(), "node");
		AddKind(*pDb, held, "leaf");
		enumHeld = AddKind(*pDb, pDb->GetEnumRootNode(), "node");
		templ = AddKind(*pDb, pDb->GetRootNode(), "template");
		templ->SetName("soldier");
		templ->SetString("serial_id", "SOLD");
		pDb->OnBlockClosed(DBRef(templ));
		ASSERT_TRUE(pDb->GetObjectFactory().HasType("soldier"));
	}
	// The database is gone: nothing still points at it.
	EXPECT_EQ(held->GetDatabase(), nullptr);
	EXPECT_EQ(held->GetChild(0)->GetDatabase(), nullptr);
	EXPECT_EQ(enumHeld->GetDatabase(), nullptr);
	EXPECT_EQ(templ->GetDatabase(), nullptr);
	templ.Release(); // unregisters from no database: must not touch the dead factory
	held.Release();
}

TEST(Database, CompressedStreamOfTheTreeMatchesTheFixture) {
	// The ".qdc" fixture inflates to the ".qdb" bytes: both loaders see one stream.
	const std::vector<byte> qdc = ReadFixture("db/db.qdc");
	const std::vector<byte> qdb = ReadFixture("db/db.qdb");
	CConstBufferStream packed(qdc.data(), UI32(qdc.size()));
	CStreamZ z(&packed, false, 0, 0);
	std::vector<byte> inflated(qdb.size() + 16);
	EXPECT_EQ(z.Read(inflated.data(), UI32(inflated.size())), I32(qdb.size()));
	EXPECT_EQ(0, memcmp(inflated.data(), qdb.data(), qdb.size()));
}
