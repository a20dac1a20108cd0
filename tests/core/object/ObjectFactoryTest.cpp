/*
 * Checks how a factory turns object trees into tagged chunks and back, using byte sequences laid
 * out by hand and a stored fixture. A chunk is a four-byte tag, a little-endian size and a body;
 * once the NFO0 switch has been seen, the body starts with a version word. Reading finds the
 * creator by tag, and a constructor hook, if set, may still refuse the object made. Reference
 * counts and the leaf's live count show who owns an object and that refused ones are destroyed.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "tests/TestPaths.h"
#include "tests/core/TestObjects.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace vorn;

namespace {

constexpr UI32 MAGIC = 0xDA7ABA5E;
constexpr UI32 VERSION = 0x10000;

// A file that cannot be opened yields an empty vector, not an error, so a caller has to check the
// result.
std::vector<byte> LoadFactoryFixture(const char* name) {
	std::ifstream in(std::string(VORN_FIXTURE_DIR) + "/" + name, std::ios::binary);
	return std::vector<byte>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<byte> FactoryBytes(const CMemoryStream& s) {
	return std::vector<byte>(s.GetData(), s.GetData() + s.GetSize());
}

void PutU32(std::vector<byte>& v, UI32 w) {
	for (int i = 0; i < 4; ++i)
		v.push_back(byte(w >> (8 * i)));
}

// Looks at each byte offset, not just at chunk starts. Writing the bound as i + 4 <= size also
// holds for input under four bytes, where size - 4 would wrap round.
size_t CountOf(const std::vector<byte>& hay, const char* tag) {
	size_t n = 0;
	for (size_t i = 0; i + 4 <= hay.size(); ++i)
		n += std::equal(hay.begin() + i, hay.begin() + i + 4, tag);
	return n;
}

// Highest and lowest version are equal, so only streams of exactly VERSION are accepted.
// GoogleTest builds a fresh fixture per test, so a test that registers or removes creators does
// not affect the next.
struct FactoryTest : ::testing::Test {
	FactoryTest() : factory(MAGIC, VERSION, VERSION) { RegisterTestObjects(factory); }
	CObjectFactory factory;
};

// The tree of the fixture object_tree.bin.
TSmartPtr<CTestNode> MakeTree() {
	TSmartPtr<CTestNode> root(new CTestNode);
	root->m_uiValue = 7;
	root->m_Name = "root";
	TSmartPtr<CTestLeaf> leaf(new CTestLeaf);
	leaf->m_uiValue = 42;
	TSmartPtr<CTestAuto> rec(new CTestAuto);
	rec->a = 0x11223344;
	rec->b = 0x5566;
	root->m_Children.Add(TSmartPtr<CSerializable>(leaf));
	root->m_Children.Add(TSmartPtr<CSerializable>(rec));
	root->m_Children.Add(TSmartPtr<CSerializable>());
	return root;
}

} // namespace

TEST_F(FactoryTest, TreeWritesTheIndependentFixtureAndReadsBackEqual) {
	const std::vector<byte> expected = LoadFactoryFixture("object_tree.bin");
	ASSERT_FALSE(expected.empty());

	TSmartPtr<CTestNode> tree = MakeTree();
	CMemoryStream out;
	ASSERT_TRUE(factory.WriteToStream(tree, &out));
	const std::vector<byte> written = FactoryBytes(out);
	EXPECT_EQ(written, expected);
	// One switch, before the first versioned chunk, and never again.
	EXPECT_EQ(CountOf(written, "NFO0"), 1u);

	// Reads the fixture rather than the bytes just written, so the reader is checked independently
	// of the writer.
	CConstBufferStream in(expected.data(), UI32(expected.size()));
	TSmartPtr<CSerializable> back(factory.ReadFromStream(&in));
	ASSERT_TRUE(back);
	EXPECT_TRUE(TestObjectsEqual(back, tree));
	EXPECT_EQ(in.Tell(), in.GetSize());
}

TEST_F(FactoryTest, VersionZeroObjectHasNoSwitchAndNoVersionWord) {
	CTestLeaf leaf;
	leaf.m_uiValue = 5;
	CMemoryStream out;
	CStreamWriter writer;
	writer.SetContext(&factory);
	writer.SetStream(&out);
	ASSERT_TRUE(factory.WriteObject(&leaf, writer));
	// A null object takes eight zero bytes: tag 0 and size 0.
	ASSERT_TRUE(factory.WriteObject(nullptr, writer));
	const std::vector<byte> expected = {'T', 'L', 'E', 'F', 4, 0, 0, 0, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
	EXPECT_EQ(FactoryBytes(out), expected);
	EXPECT_FALSE(writer.HasObjectVersions());
}

// Chunks read without a header: (bytes, expected class or none, position after).
TEST_F(FactoryTest, ReadObjectCases) {
	struct Case {
		const char* what;
		std::vector<byte> bytes;
		bool made;
		UI32 after;
	};
	std::vector<byte> unknown12 = {'X', 'X', 'X', 'X', 12, 0, 0, 0};
	unknown12.resize(20, 0xAB);
	PutU32(unknown12, 0); // more bytes that must not be touched
	// After the switch a leaf's size is 8, version word plus value, so the read ends at 8 + 8 + 8
	// = 24. The refused version stops at 20, with its value unread. Truncated input ends where the
	// bytes run out.
	const std::vector<Case> cases = {
		{"unknown id, size 12: skipped whole", unknown12, false, 20},
		{"null object", std::vector<byte>(8, 0), false, 8},
		{"leaf", {'T', 'L', 'E', 'F', 4, 0, 0, 0, 1, 0, 0, 0}, true, 12},
		{"leaf after the switch", {'N', 'F', 'O', '0', 0, 0, 0, 0, 'T', 'L', 'E', 'F', 8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
		 true, 24},
		{"version 1 of a version-0 class", {'N', 'F', 'O', '0', 0, 0, 0, 0, 'T', 'L', 'E', 'F', 8, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
		 false, 20},
		{"truncated size", {'T', 'L', 'E', 'F', 4, 0}, false, 6},
		{"truncated body", {'T', 'L', 'E', 'F', 4, 0, 0, 0, 1, 0}, false, 10},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.what);
		const int live = CTestLeaf::s_iLive;
		CConstBufferStream in(c.bytes.data(), UI32(c.bytes.size()));
		CStreamReader reader;
		reader.SetContext(&factory);
		reader.Begin(&in, true);
		TSmartPtr<CSerializable> obj(factory.ReadObject(reader));
		EXPECT_EQ(bool(obj), c.made);
		EXPECT_EQ(in.Tell(), c.after);
		// Dropped before the count is compared, so a leaf left over from a failed read shows up as
		// a leak.
		obj.Release();
		EXPECT_EQ(CTestLeaf::s_iLive, live);
	}
}

// A chunk size beyond the bytes left (0x80000000 and up would be a backward
// seek) ends the stream instead of rereading it.
TEST_F(FactoryTest, OversizedUnknownChunkMovesToTheEndNeverBack) {
	// After the header 12 bytes remain, so 13 is the smallest size that is too large. Taken as
	// signed, 0xFFFFFFF8 is -8 and would lead from position 8 back to 0, to the same chunk again.
	for (UI32 size : {0xFFFFFFF8u, 0x80000000u, 0xFFFFFFFFu, 13u}) {
		SCOPED_TRACE(size);
		std::vector<byte> bytes = {'X', 'X', 'X', 'X'};
		PutU32(bytes, size);
		bytes.resize(20, 0);
		CConstBufferStream in(bytes.data(), UI32(bytes.size()));
		CStreamReader reader;
		reader.SetContext(&factory);
		reader.Begin(&in, true);
		EXPECT_EQ(factory.ReadObject(reader), nullptr);
		EXPECT_EQ(in.Tell(), in.GetSize());
		EXPECT_EQ(factory.ReadObject(reader), nullptr);
		EXPECT_EQ(in.Tell(), in.GetSize());
	}
}

TEST(ObjectFactory, ContentVersionRangeIsInclusiveAndUnsigned) {
	CObjectFactory factory(0x1A2B3C4D, 0x10049, 0x10010);
	RegisterTestObjects(factory);
	const struct {
		UI32 magic, version;
		bool accepted;
	} cases[] = {
		{0x1A2B3C4D, 0x10010, true},  {0x1A2B3C4D, 0x10049, true},  {0x1A2B3C4D, 0x1000F, false},
		{0x1A2B3C4D, 0x1004A, false}, {0x1A2B3C4E, 0x10010, false}, {0x1A2B3C4D, 0xFFFFFFFF, false},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.version);
		CMemoryStream s;
		CStreamWriter writer;
		writer.SetContext(&factory);
		writer.Begin(&s, c.magic, c.version);
		CTestLeaf leaf;
		ASSERT_TRUE(factory.WriteObject(&leaf, writer));
		s.Seek(0, SEEK_ORIGIN_START);
		TSmartPtr<CSerializable> obj(factory.ReadFromStream(&s));
		EXPECT_EQ(bool(obj), c.accepted);
		// A refused stream is not read past its header.
		EXPECT_EQ(s.Tell(), c.accepted ? s.GetSize() : 16u);
	}
}

TEST(ObjectFactory, SetVersionTakesHighestBeforeLowest) {
	CObjectFactory factory(1, 2, 1);
	factory.SetVersion(0xDA7ABA5E, 0x10005, 0x10001);
	EXPECT_EQ(factory.GetMagic(), 0xDA7ABA5Eu);
	EXPECT_EQ(factory.GetHighestVersion(), 0x10005u);
	EXPECT_EQ(factory.GetLowestVersion(), 0x10001u);
}

TEST_F(FactoryTest, NamesIgnoreCaseAndTheNewestRegistrationWins) {
	EXPECT_EQ(factory.FindCreatorByName("LEAF"), &CTestLeaf::s_Creator);
	EXPECT_TRUE(factory.HasType("TNode"));
	EXPECT_FALSE(factory.HasType("leaves"));
	EXPECT_EQ(factory.FindCreator(FourCC("TAUT")), &CTestAuto::s_Creator);
	EXPECT_EQ(factory.FindCreator(0), nullptr);

	// Lookups are remembered; every change of the table forgets them.
	EXPECT_EQ(factory.FindCreator(FourCC("TLEF")), &CTestLeaf::s_Creator);
	// Has the tag and name of the leaf's creator but makes nodes, so the class of the result tells
	// which one was used. The factory returns this very address, so a creator has to outlive its
	// registration.
	TObjectCreator<CTestNode> other(FourCC("TLEF"), 0, 0, "leaf");
	factory.Register(&other);
	TSmartPtr<CSerializable> made = factory.Create("Leaf");
	ASSERT_TRUE(made);
	EXPECT_EQ(made->GetClassDesc(), &CTestNode::s_ClassDesc);
	EXPECT_EQ(made->GetRefCount(), 1u);
	EXPECT_EQ(factory.FindCreator(FourCC("TLEF")), &other);

	// A copy keeps the order of duplicates.
	CObjectFactory copy(0, 0, 0);
	copy.Register(&CTestLeaf::s_Creator);
	// This lookup gives the copy an answer to remember, which the assignment below must discard.
	EXPECT_EQ(copy.FindCreator(FourCC("TLEF")), &CTestLeaf::s_Creator);
	copy = factory;
	EXPECT_EQ(copy.FindCreatorByName("leaf"), &other);
	EXPECT_EQ(copy.FindCreator(FourCC("TLEF")), &other);
	EXPECT_EQ(copy.GetMagic(), MAGIC);

	// Removing the newer entry brings the older one back; the copy has a table of its own and
	// still finds the newer.
	factory.Unregister(&other);
	EXPECT_EQ(factory.FindCreatorByName("leaf"), &CTestLeaf::s_Creator);
	EXPECT_EQ(factory.FindCreator(FourCC("TLEF")), &CTestLeaf::s_Creator);
	EXPECT_EQ(copy.FindCreatorByName("leaf"), &other);
	EXPECT_EQ(factory.Create("nothing"), nullptr);
}

namespace {
// Refuses by class and notes the reference count at the time of the call; countSeen holds the
// value from the latest object only.
struct SRefuseLeaves : IFactoryConstructor {
	int asked = 0;
	UI32 countSeen = 0;
	bool OnObjectCreated(CSerializable* pObject) override {
		++asked;
		countSeen = pObject->GetRefCount();
		return pObject->GetClassDesc() != &CTestLeaf::s_ClassDesc;
	}
};
} // namespace

TEST_F(FactoryTest, ConstructorSeesEveryObjectAndMayRefuseIt) {
	SRefuseLeaves constructor;
	factory.SetConstructor(&constructor);
	const int live = CTestLeaf::s_iLive;

	EXPECT_EQ(factory.Create("leaf"), nullptr);
	EXPECT_EQ(CTestLeaf::s_iLive, live);

	const std::vector<byte> leafChunk = {'T', 'L', 'E', 'F', 4, 0, 0, 0, 1, 0, 0, 0};
	CConstBufferStream in(leafChunk.data(), UI32(leafChunk.size()));
	CStreamReader reader;
	reader.SetContext(&factory);
	reader.Begin(&in, true);
	EXPECT_EQ(factory.ReadObject(reader), nullptr);
	EXPECT_EQ(CTestLeaf::s_iLive, live);

	// An accepted object is handed back at count 0, having been shown at 1.
	const std::vector<byte> tree = LoadFactoryFixture("object_tree.bin");
	CConstBufferStream treeIn(tree.data(), UI32(tree.size()));
	CSerializable* pRoot = factory.ReadFromStream(&treeIn);
	ASSERT_NE(pRoot, nullptr);
	EXPECT_EQ(pRoot->GetRefCount(), 0u);
	EXPECT_EQ(constructor.countSeen, 1u);
	// The root came back with no owner; this holder takes the first reference and frees the tree
	// at the end.
	TSmartPtr<CSerializable> hold(pRoot);
	// The refused leaf came back as null; the others were kept.
	const CTestNode* pNode = static_cast<const CTestNode*>(pRoot);
	ASSERT_EQ(pNode->m_Children.GetCount(), 3u);
	EXPECT_EQ(pNode->m_Children[0], nullptr);
	EXPECT_NE(pNode->m_Children[1], nullptr);
}

TEST_F(FactoryTest, WritesThatDoNotGoThroughReportFailure) {
	TSmartPtr<CTestNode> tree = MakeTree();
	CMemoryStream whole;
	ASSERT_TRUE(factory.WriteToStream(tree, &whole));
	// Every cut, inside the header or the chunks, is a failure.
	for (UI32 capacity : {0u, 8u, 15u, 16u, 20u, 40u, whole.GetSize() - 1}) {
		SCOPED_TRACE(capacity);
		// One spare byte keeps data() from being null when the capacity is 0.
		std::vector<byte> buffer(capacity + 1);
		CBufferStream out(buffer.data(), capacity, true);
		EXPECT_FALSE(factory.WriteToStream(tree, &out));
	}
	std::vector<byte> buffer(whole.GetSize());
	// With not a byte to spare the write must succeed, which shows that the last cut above failed
	// for its one missing byte.
	CBufferStream exact(buffer.data(), UI32(buffer.size()), true);
	EXPECT_TRUE(factory.WriteToStream(tree, &exact));
	EXPECT_FALSE(factory.WriteToStream(tree, nullptr));
}

TEST_F(FactoryTest, DeepNestingFailsInsteadOfExhaustingTheStack) {
	// Nodes nested far deeper than any real tree, without the version switch.
	const UI32 depth = 5000;
	std::vector<byte> bytes;
	std::vector<size_t> sizeAt;
	for (UI32 i = 0; i < depth; ++i) {
		bytes.insert(bytes.end(), {'T', 'N', 'O', 'D'});
		// The size is not known until the nodes inside are written, so its place is noted and a
		// zero holds it.
		sizeAt.push_back(bytes.size());
		PutU32(bytes, 0);
		PutU32(bytes, i);
		PutU32(bytes, 1);
	}
	PutU32(bytes, 0);
	PutU32(bytes, 0);
	for (size_t i = 0; i < sizeAt.size(); ++i) {
		// A chunk's size counts all that follows its size field. The whole is 5000 x 16 + 8 =
		// 80008 bytes, so the outermost gets 80008 - 4 - 4 = 80000 and the innermost node 16.
		const UI32 size = UI32(bytes.size() - sizeAt[i] - 4);
		for (int b = 0; b < 4; ++b)
			bytes[sizeAt[i] + b] = byte(size >> (8 * b));
	}
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	CStreamReader reader;
	reader.SetContext(&factory);
	reader.Begin(&in, true);
	EXPECT_EQ(factory.ReadObject(reader), nullptr);
	// Null alone could also mean a null object or a skipped chunk; the error flag tells a failure
	// apart.
	EXPECT_TRUE(reader.HasError());
}
