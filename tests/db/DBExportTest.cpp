// The database as text: the node dump against a golden file, its options,
// string escaping, blob lines and class defaults; the template dump of one
// test kind against a golden file; a dumped tree read back by the console.
#include "engine/db/DBExport.h"

#include "engine/core/io/FileDevice.h"
#include "engine/core/io/MemoryStream.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/io/TextWriter.h"
#include "engine/db/console/DBConsole.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBResource.h"
#include "engine/db/DBTemplate.h"
#include "engine/db/DBUrl.h"
#include "engine/db/Database.h"
#include "engine/platform/Platform.h"
#include "tests/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vorn {
namespace exporttest {

// A node kind of the application's own, with one default of each common kind.
class CTestKind : public CDBNode {
	VORN_DECLARE_DBNODE(CTestKind)
public:
	// The values set while constructing are the defaults of the kind. The template dump is
	// compared with templates.inl, so a change here needs the same change there. The label holds a
	// tab and a quote so that its text has to be escaped.
	CTestKind() {
		SetString("label", "a\tb\"c");
		SetInt("count", 3);
		SetReal("speed", 0.5f);
		SetVector2("size", Vec2f(1.0f, 2.0f));
	}
};

inline constexpr SDBKind TestKind = {FourCC("TsTk"), "test_kind"};
VORN_DEFINE_DBNODE(CTestKind, CDBNode, TestKind);

} // namespace exporttest
} // namespace vorn

using namespace vorn;

namespace {

// Binary mode keeps "\r\n" as it is, which the byte-for-byte comparisons need. A file that cannot
// be opened gives an empty string, so a missing golden file shows up as a mismatch.
std::string ReadFile(const std::filesystem::path& path) {
	std::ifstream in(path, std::ios::binary);
	std::ostringstream text;
	text << in.rdbuf();
	return text.str();
}

std::string Golden(const char* name) { return ReadFile(std::filesystem::path(VORN_SOURCE_DIR) / "tests/golden" / name); }

// The dump as the bytes a text writer puts into a stream.
std::string Dump(const DBRef& node, const SNodeDumpOptions& options) {
	// DumpNode writes to the text writer, which passes the bytes through the stream writer into
	// this memory stream. The result is read while both writers still exist, so nothing may wait
	// in them for a later flush.
	CMemoryStream stream;
	CStreamWriter writer;
	writer.SetStream(&stream);
	CTextWriter text(&writer, false);
	DumpNode(node, &text, options);
	return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
}

// The other options keep the defaults of SNodeDumpOptions; tests that need them set them on the
// result.
SNodeDumpOptions Options(bool recursive, bool blobData) {
	SNodeDumpOptions options;
	options.bRecursive = recursive;
	options.bBlobData = blobData;
	return options;
}

class DBExportTest : public ::testing::Test {
protected:
	DBRef Add(const DBRef& parent, const char* type, const char* name) { return parent.CreateChild(type, name); }

	// The tree of the golden node dump.
	DBRef MakeItem() {
		// The golden file node_dump.hxx and the literal text in the header-line test both describe
		// this tree, so a change here has to be made in both.
		DBRef item = Add(m_db.GetRoot(), "node", "item");
		CMetaData* p = item.Get();
		p->SetString("label", "a\tb\"c");
		p->SetInt("count", -7);
		p->SetUInt("big", 4000000000u);
		p->SetReal("speed", 1.5f);
		p->SetBool("on", true);
		// The name "?" marks an anonymous string: the dump writes its quoted text alone, without
		// type or name.
		p->SetString("?", "anon \"x\"");
		DBRef blob = Add(item, "blob", "data");
		// The values run from 0 to 129 and so pass 127, where a signed byte would turn negative in
		// the text.
		for (int i = 0; i < 130; ++i) {
			const byte b = byte(i);
			blob.GetNode()->GetRawData()->Write(&b, 1);
		}
		Add(item, "leaf", "tip").Get()->SetInt("n", 1);
		return item;
	}

	// The framework builds a new fixture for each test, so no test sees nodes or registered types
	// of another.
	CDatabase m_db;
};

} // namespace

TEST_F(DBExportTest, RecursiveDumpWithBlobDataMatchesTheGolden) {
	EXPECT_EQ(Dump(MakeItem(), Options(true, true)), Golden("node_dump.hxx"));
}

TEST_F(DBExportTest, ChildrenAreHeaderLinesUnlessRecursive) {
	// The blob's bytes are missing although bBlobData is set: a child written as a header line has
	// no body to hold them.
	EXPECT_EQ(Dump(MakeItem(), Options(false, true)),
		"node item\r\n{\r\n"
		"   string label = \"a\\tb\\\"c\"\r\n   int count = -7\r\n   uint big = 4000000000\r\n"
		"   real speed = 1.500000\r\n   bool on = true\r\n   \"anon \\\"x\\\"\"\r\n"
		"   blob data\r\n   leaf tip\r\n}\r\n");
}

TEST_F(DBExportTest, BlobBytesOnlyWithTheOptionAndWhenThereAreAny) {
	DBRef blob = Add(m_db.GetRoot(), "blob", "b");
	// An empty blob gets no "+ clear" line either, even with the option on.
	EXPECT_EQ(Dump(blob, Options(true, true)), "blob b\r\n{\r\n}\r\n");
	// 128 and 255 make sure that bytes are written as unsigned numbers.
	const byte bytes[3] = {0, 128, 255};
	blob.GetNode()->GetRawData()->Write(bytes, 3);
	EXPECT_EQ(Dump(blob, Options(true, false)), "blob b\r\n{\r\n}\r\n");
	EXPECT_EQ(Dump(blob, Options(true, true)), "blob b\r\n{\r\n   + clear\r\n   + 0 128 255\r\n}\r\n");
}

TEST_F(DBExportTest, OptionsShapeTheTopNode) {
	// The full path below is "/a.b", so the name of the root must not show up in it.
	m_db.GetRootNode()->SetName("SG");
	DBRef b = Add(Add(m_db.GetRoot(), "node", "a"), "node", "b");
	b.Get()->SetInt("x", 1);
	Add(b, "leaf", "c");

	SNodeDumpOptions full = Options(true, false);
	full.bFullPath = true;
	EXPECT_EQ(Dump(b, full), "node /a.b\r\n{\r\n   int x = 1\r\n\r\n   leaf c\r\n   {\r\n   }\r\n}\r\n");

	SNodeDumpOptions noHeader = Options(false, false);
	noHeader.bNoHeader = true;
	// Without the header the braces and the indentation stay.
	EXPECT_EQ(Dump(b, noHeader), "{\r\n   int x = 1\r\n   leaf c\r\n}\r\n");

	SNodeDumpOptions noBraces = Options(false, false);
	noBraces.bNoBraces = true;
	// bNoBraces alone also drops the header line and the indentation, leaving the bare statements.
	// The read-back test relies on this form.
	EXPECT_EQ(Dump(b, noBraces), "int x = 1\r\nleaf c\r\n");

	// Below an unnamed node there is no path: the name stands alone.
	DBRef unnamed(m_db.CreateNode("node"));
	DBRef below = Add(unnamed, "leaf", "below");
	EXPECT_EQ(Dump(below, full), "leaf below\r\n{\r\n}\r\n");
	// Without a type name and a name the header line is empty.
	EXPECT_EQ(Dump(DBRef(new CMetaData()), full), "\r\n{\r\n}\r\n");

	// A null reference writes nothing at all, not even braces.
	EXPECT_EQ(Dump(DBRef(), full), "");
}

TEST_F(DBExportTest, TheFilterChoosesTheChildren) {
	class CNoLeaves : public IDumpFilter {
	public:
		// Returning 0 leaves out the child together with everything below it.
		I32 Accept(const DBRef& child) override { return child.GetName().StartsWith("keep") ? 1 : 0; }
	} filter;
	DBRef top = Add(m_db.GetRoot(), "node", "top");
	Add(Add(top, "node", "keep1"), "leaf", "drop_below");
	Add(top, "node", "drop");
	Add(Add(top, "node", "keep2"), "leaf", "keep3");
	SNodeDumpOptions options = Options(true, false);
	options.pFilter = &filter;
	// The filter is asked again on each level, so "drop_below" is missing under the accepted
	// "keep1" while "keep3" is written. The node the dump starts from is not asked: "top" would
	// have been refused.
	EXPECT_EQ(Dump(top, options), "node top\r\n{\r\n"
								  "\r\n   node keep1\r\n   {\r\n   }\r\n"
								  "\r\n   node keep2\r\n   {\r\n\r\n      leaf keep3\r\n      {\r\n      }\r\n   }\r\n"
								  "}\r\n");
}

TEST_F(DBExportTest, SkippingDefaultsLeavesOnlyWhatDiffers) {
	DBRef tex = Add(m_db.GetRoot(), "tex", "t");
	SNodeDumpOptions options = Options(false, false);
	options.bSkipDefaults = true;
	// A new node already holds the defaults of its class; all of them are skipped, which leaves
	// the braces empty.
	EXPECT_EQ(Dump(tex, options), "tex t\r\n{\r\n}\r\n");

	// mipmap is set first, yet url is written first: the order in the dump is not that of these
	// two calls.
	tex.Get()->SetBool("mipmap", false);
	tex.Get()->SetString("url", "file:a.png");
	EXPECT_EQ(Dump(tex, options), "tex t\r\n{\r\n   string url = \"file:a.png\"\r\n   bool mipmap = false\r\n}\r\n");

	// A parameter of another type than the class default's is no default.
	DBRef leaf = Add(m_db.GetRoot(), "leaf", "l");
	// A value of 0 is not taken for a default by itself; it is still written.
	leaf.Get()->SetInt("x", 0);
	EXPECT_EQ(Dump(leaf, options), "leaf l\r\n{\r\n   int x = 0\r\n}\r\n");
}

TEST_F(DBExportTest, TemplatesAreIntroducedByTheirKeyword) {
	DBRef dormant = Add(m_db.GetRoot(), "template", "soldier");
	// Until it is registered, a template is marked as dormant and its empty serial_id is written
	// out.
	EXPECT_EQ(Dump(dormant, Options(false, false)), "/*dormant*/template soldier\r\n{\r\n   string serial_id = \"\"\r\n}\r\n");

	DBRef registered = Add(m_db.GetRoot(), "template", "medic");
	registered.Get()->SetString("serial_id", "MEDC");
	registered.Get()->SetInt("hp", 5);
	// Registering makes "medic" a type name that CreateChild accepts below. It also changes the
	// dump: the dormant mark and serial_id are gone. The cast relies on the node having been
	// created as type "template".
	ASSERT_TRUE(static_cast<CDBTemplate*>(registered.GetNode())->RegisterInstanceCreator(&m_db));
	EXPECT_EQ(Dump(registered, Options(false, false)), "template medic\r\n{\r\n   int hp = 5\r\n}\r\n");

	// An instance is written under its template's name; defaults are the template's.
	DBRef instance = Add(m_db.GetRoot(), "medic", "m1");
	instance.Get()->SetInt("armor", 2);
	SNodeDumpOptions options = Options(false, false);
	options.bSkipDefaults = true;
	// hp is left out because the template sets the same value; armor exists on the instance alone.
	EXPECT_EQ(Dump(instance, options), "medic m1\r\n{\r\n   int armor = 2\r\n}\r\n");
}

TEST_F(DBExportTest, ValueTextsOfEveryKind) {
	DBRef n = Add(m_db.GetRoot(), "node", "v");
	CMetaData* p = n.Get();
	// This value does not fit in 32 bits, and the next one is the largest of 64 unsigned bits, so
	// a detour through a smaller or signed type would change the text.
	p->SetInt64("i64", -5000000000ll);
	p->SetUInt64("u64", 18446744073709551615ull);
	p->SetVector3("v3", Vec3f(1.0f, -2.0f, 0.5f));
	p->SetColor("c", Color4(0.5f, 1.0f, 0.25f, 0.0f));
	p->SetRect("r", Rect(1.0f, 2.0f, 3.0f, 4.0f));
	// Wide strings are escaped like narrow ones and written with their own type word.
	p->SetStringW("w", u"x\"y");
	EXPECT_EQ(Dump(n, Options(false, false)),
		"node v\r\n{\r\n"
		"   int64 i64 = -5000000000\r\n   uint64 u64 = 18446744073709551615\r\n"
		"   vec3 v3 = 1.000000 -2.000000 0.500000\r\n   argb c = 0.500000 1.000000 0.250000 0.000000\r\n"
		"   rect r = 1.000000 2.000000 3.000000 4.000000\r\n   stringw w = \"x\\\"y\"\r\n}\r\n");
}

TEST_F(DBExportTest, LongValuesAreNotCutByTheLog) {
	const std::string text(2000, 'q');
	DBRef n = Add(m_db.GetRoot(), "node", "long");
	n.Get()->SetString("s", text.c_str());
	EXPECT_EQ(Dump(n, Options(false, false)), "node long\r\n{\r\n   string s = \"" + text + "\"\r\n}\r\n");
}

TEST(EscapeStringTest, TheFiveCharactersBecomePairs) {
	// 11 characters become 16, one more for each of the five. The backslashes added must not be
	// escaped again, as they would be if backslashes were replaced after the others.
	EXPECT_STREQ(EscapeString(String("a\tb\nc\rd\"e\\f")).GetText(), "a\\tb\\nc\\rd\\\"e\\\\f");
	EXPECT_STREQ(EscapeString(String("plain \xc3\xa9")).GetText(), "plain \xc3\xa9");
	EXPECT_STREQ(EscapeString(String("")).GetText(), "");
	EXPECT_TRUE(EscapeString(StringW(u"\t\u20ac\"")) == StringW(u"\\t\u20ac\\\""));
}

TEST(ValuesEqualTest, SameTypeAndEqualValues) {
	struct SCase {
		const char* what;
		void (*set)(SMetaValue& a, SMetaValue& b);
		bool equal;
	};
	// Numbers compare by value and not by bits: 0.0 equals -0.0, and NaN differs from itself. The
	// types must match first, so int 5 and uint 5 differ, while two values that were never set are
	// equal.
	const SCase cases[] = {
		{"no values", [](SMetaValue&, SMetaValue&) {}, true},
		{"one without value", [](SMetaValue& a, SMetaValue&) { a.Set(I32(0)); }, false},
		{"equal ints", [](SMetaValue& a, SMetaValue& b) { a.Set(I32(5)); b.Set(I32(5)); }, true},
		{"int and uint", [](SMetaValue& a, SMetaValue& b) { a.Set(I32(5)); b.Set(UI32(5)); }, false},
		{"bools", [](SMetaValue& a, SMetaValue& b) { a.Set(true); b.Set(false); }, false},
		{"zero and minus zero", [](SMetaValue& a, SMetaValue& b) { a.Set(0.0f); b.Set(-0.0f); }, true},
		{"NaN", [](SMetaValue& a, SMetaValue& b) { a.Set(NAN); b.Set(NAN); }, false},
		{"vectors", [](SMetaValue& a, SMetaValue& b) { a.Set(Vec3f(1, 2, 3)); b.Set(Vec3f(1, 2, 4)); }, false},
		{"colours", [](SMetaValue& a, SMetaValue& b) { a.Set(Color4(1, 0, 0, 1)); b.Set(Color4(1, 0, 0, 1)); }, true},
		{"colour and rect", [](SMetaValue& a, SMetaValue& b) { a.Set(Color4(1, 2, 3, 4)); b.Set(Rect(2, 3, 4, 1)); }, false},
		{"strings", [](SMetaValue& a, SMetaValue& b) { a.Set(String("Ab")); b.Set(String("ab")); }, false},
		{"same strings", [](SMetaValue& a, SMetaValue& b) { a.Set(String("ab")); b.Set(String("ab")); }, true},
		{"wide strings", [](SMetaValue& a, SMetaValue& b) { a.Set(StringW(u"\u20ac")); b.Set(StringW(u"\u20ac")); }, true},
	};
	for (const SCase& c : cases) {
		SMetaValue a, b;
		c.set(a, b);
		EXPECT_EQ(ValuesEqual(a, b), c.equal) << c.what;
		// Swapping the arguments checks that the result does not depend on their order.
		EXPECT_EQ(ValuesEqual(b, a), c.equal) << c.what;
	}
	// A bound value compares by its variable.
	I32 field = 9;
	SMetaValue bound, own;
	// The bound value refers to field instead of holding a 9 of its own, so field has to outlive
	// it.
	bound.Bind(META_TYPE_INT, &field);
	own.Set(I32(9));
	EXPECT_TRUE(ValuesEqual(bound, own));
}

// ---- files: the template dump and a dump read back ------------------------------

namespace {

// A folder of its own below the test's temporary folder, removed afterwards.
class CTempFolder {
public:
	explicit CTempFolder(const char* name)
		: m_Path(std::filesystem::path(::testing::TempDir()) / (std::string("vorn_export_") + name)) {
		// Leftovers of a run that was broken off would otherwise mix with the new files. The
		// folder is found by name alone, so two tests must not use the same name.
		std::filesystem::remove_all(m_Path);
		std::filesystem::create_directories(m_Path);
	}
	~CTempFolder() {
		// With an error code a failed removal is ignored; the throwing form would end the program
		// if it threw in a destructor.
		std::error_code ec;
		std::filesystem::remove_all(m_Path, ec);
	}
	const std::filesystem::path& Path() const { return m_Path; }
	std::string Root() const { return m_Path.string(); }

private:
	std::filesystem::path m_Path;
};

// A platform whose file device opens nothing, as a device's bundle does.
class CReadOnlyPlatform : public CPlatform {
public:
	explicit CReadOnlyPlatform(const char* root) : CPlatform(root, root) {}
	CFileDevice* GetFileDevice() override { return &m_Nothing; }

private:
	CFileDevice m_Nothing;
};

// Compares name, type, parameters, raw bytes and children, in that order; the order of parameters
// and children counts too. An ASSERT leaves only the current call, so after a mismatch in one
// child its siblings are still compared. The path serves the messages alone.
void ExpectSameTree(const CDBNode* pA, const CDBNode* pB, const std::string& path) {
	ASSERT_TRUE(pA && pB) << path;
	EXPECT_STREQ(pA->GetName().GetText(), pB->GetName().GetText()) << path;
	const CObjectCreator* pCreatorA = pA->GetCreator();
	const CObjectCreator* pCreatorB = pB->GetCreator();
	ASSERT_TRUE(pCreatorA && pCreatorB) << path;
	EXPECT_STREQ(pCreatorA->GetTypeName(), pCreatorB->GetTypeName()) << path;
	// The loop reads both nodes with the same index, so different counts have to stop the
	// comparison here.
	ASSERT_EQ(pA->GetParamCount(), pB->GetParamCount()) << path;
	for (UI32 i = 0; i < pA->GetParamCount(); ++i) {
		EXPECT_STREQ(pA->GetParamName(i).GetText(), pB->GetParamName(i).GetText()) << path;
		EXPECT_TRUE(ValuesEqual(*pA->GetParamValue(i), *pB->GetParamValue(i)))
			<< path << "." << pA->GetParamName(i).GetText() << ": " << pA->GetParamValue(i)->ToString().GetText()
			<< " / " << pB->GetParamValue(i)->ToString().GetText();
	}
	// GetRawData cannot be called on a const node, hence the casts; the bytes are only read. It
	// may return null, and then it has to do so for both nodes.
	CMemoryStream* pBytesA = const_cast<CDBNode*>(pA)->GetRawData();
	CMemoryStream* pBytesB = const_cast<CDBNode*>(pB)->GetRawData();
	ASSERT_EQ(pBytesA != nullptr, pBytesB != nullptr) << path;
	if (pBytesA) {
		const std::string a(reinterpret_cast<const char*>(pBytesA->GetData()), pBytesA->GetSize());
		const std::string b(reinterpret_cast<const char*>(pBytesB->GetData()), pBytesB->GetSize());
		EXPECT_EQ(a, b) << path;
	}
	ASSERT_EQ(pA->GetNumChildren(), pB->GetNumChildren()) << path;
	for (UI32 i = 0; i < pA->GetNumChildren(); ++i)
		ExpectSameTree(pA->GetChildAt(i), pB->GetChildAt(i), path + "." + pA->GetChildAt(i)->GetName().GetText());
}

} // namespace

TEST_F(DBExportTest, TemplateDumpOfOneKindMatchesTheGolden) {
	CTempFolder folder("templates");
	std::filesystem::create_directories(folder.Path() / "data/db");
	// Only the test kind among the types registered after construction.
	for (UI32 row = ENGINE_KIND_COUNT; row < DB_KIND_COUNT; ++row)
		if (CObjectCreator* pCreator = m_db.GetObjectFactory().FindCreator(g_aDBKinds[row].uiClassId))
			m_db.UnregisterCreator(pCreator);
	m_db.RegisterCreator(&exporttest::CTestKind::s_Creator);
	// Templates in the tree that never registered are no types.
	Add(m_db.GetRoot(), "template", "dormant");
	{
		// WriteTemplates gets a relative path, and this platform makes it end up below the
		// temporary folder. The inner scope ends the platform before the read-only one is built.
		CPlatform platform(folder.Root().c_str(), folder.Root().c_str());
		EXPECT_TRUE(m_db.WriteTemplates("data/db/templates.inl"));
	}
	EXPECT_EQ(ReadFile(folder.Path() / "data/db/templates.inl"), Golden("templates.inl"));

	CReadOnlyPlatform readOnly(folder.Root().c_str());
	// When the device gives no file, the call has to report it and leave nothing on disk.
	EXPECT_FALSE(m_db.WriteTemplates("data/db/other.inl"));
	EXPECT_FALSE(std::filesystem::exists(folder.Path() / "data/db/other.inl"));
}

namespace {

// One parameter of each kind, anonymous strings between them, and escapes.
void FillMixed(CMetaData* p) {
	p->SetString("label", "tab\there \"quoted\" end");
	p->SetString("?", "first anonymous");
	p->SetInt("count", -7);
	// The largest 32-bit value here and the largest 64-bit one below would be lost if the reader
	// went through a signed type.
	p->SetUInt("big", 4294967295u);
	p->SetInt64("i64", -5000000000ll);
	p->SetUInt64("u64", 18446744073709551615ull);
	p->SetBool("on", true);
	p->SetBool("off", false);
	// The dump writes six decimals and the values are later compared exactly. The fractions used
	// here are therefore sums of powers of two that fit in six decimals, such as -0.125; a value
	// like 1/3 would not come back equal.
	p->SetReal("speed", -1.25f);
	p->SetVector2("v2", Vec2f(0.5f, -3.0f));
	p->SetVector3("v3", Vec3f(1.0f, 2.5f, -0.125f));
	p->SetColor("tint", Color4(1.0f, 0.5f, 0.25f, 0.0f));
	p->SetRect("box", Rect(1.0f, 2.0f, 30.0f, 40.5f));
	Matrix33f m;
	// Treats the matrix as nine Reals in a row. The cells run from -1.0 to 3.0 in steps of 0.5,
	// all different, so swapped cells would be noticed.
	Real* pCells = reinterpret_cast<Real*>(&m);
	for (int i = 0; i < 9; ++i)
		pCells[i] = Real(i) * 0.5f - 1.0f;
	p->SetMatrix33("m", m);
	p->SetStringW("wide", u"w \"x\"");
	p->SetString("?", "second \"anonymous\"");
	// A named parameter after an anonymous string shows that reading goes on normally behind it.
	p->SetString("after", "kept");
}

// Collects what a console writes.
class CMessages {
public:
	explicit CMessages(CDBConsole& console) { m_Listener.Subscribe(console.m_output, this, &CMessages::OnText); }
	void OnText(String& text) { m_text += text.GetText(); }

	std::string m_text;
	// Declared after m_text, so it is destroyed first and the text still exists for as long as the
	// listener does.
	TEventListener<String> m_Listener;
};

void FillBytes(const DBRef& blob, int count) {
	for (int i = 0; i < count; ++i) {
		// The value wraps at 256: i = 36 gives 255 and i = 37 gives 262 - 256 = 6. As 7 is odd, no
		// value repeats within 256 steps, so a lost or swapped byte changes the comparison.
		const byte b = byte(i * 7 + 3);
		blob.GetNode()->GetRawData()->Write(&b, 1);
	}
}

} // namespace

TEST_F(DBExportTest, ParametersAndBytesReadBackThroughTheConsole) {
	DBRef blob = Add(m_db.GetRoot(), "blob", "b");
	FillMixed(blob.Get());
	FillBytes(blob, 200);
	SNodeDumpOptions options = Options(false, true);
	// This leaves only the parameter and byte lines, with nothing that names a node. The console
	// therefore has to be pointed at the copy before it runs the text.
	options.bNoBraces = true;
	const std::string text = Dump(blob, options);

	CDatabase fresh;
	// Type and name have to be the same as those of the source blob, because the text does not
	// carry them and ExpectSameTree compares both.
	DBRef copy = fresh.GetRoot().CreateChild("blob", "b");
	CDBConsole console(&fresh, 0);
	CMessages messages(console);
	console.SetCurrent(copy);
	console.SetTarget(copy);
	CConstBufferStream stream(text.data(), UI32(text.size()));
	console.RunStream(&stream, false, "dump", 0);
	// Warnings count as well: a clean read writes nothing to the console.
	EXPECT_EQ(messages.m_text, "");
	ExpectSameTree(blob.GetNode(), copy.GetNode(), "b");
	CDBConsole::FreeLexicons();
}

TEST_F(DBExportTest, ADumpedTreeReadsBackEqual) {
	DBRef item = Add(m_db.GetRoot(), "node", "item");
	FillMixed(item.Get());
	FillBytes(Add(item, "blob", "bytes"), 200);
	DBRef group = Add(item, "node_greater", "group");
	group.Get()->SetInt("score", 3);
	Add(Add(group, "node", "inner"), "leaf", "deepest").Get()->SetString("s", "x");
	Add(item, "leaf", "last");

	CTempFolder folder("roundtrip");
	{
		// The inner scope closes the file before it is loaded, so that all bytes are on disk.
		// Binary mode keeps the line ends as dumped.
		std::ofstream out(folder.Path() / "dump.hxx", std::ios::binary);
		out << Dump(item, Options(true, true));
	}
	CPlatform platform(folder.Root().c_str(), folder.Root().c_str());
	// A second database, so that everything found in it must have come from the file.
	CDatabase fresh;
	// The platform above has to exist by now, since the bare file name is looked up below its
	// root.
	ASSERT_EQ(fresh.LoadText("dump.hxx"), 1);
	DBRef copy = fresh.GetRoot().FindChild("item");
	ASSERT_TRUE(copy.IsValid());
	ExpectSameTree(item.GetNode(), copy.GetNode(), "item");
	// The dump of the copy is the dump of the original.
	EXPECT_EQ(Dump(copy, Options(true, true)), Dump(item, Options(true, true)));
}
