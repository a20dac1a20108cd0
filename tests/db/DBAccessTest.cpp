/*
 * Tests reading, writing and removing parameters and following links through node references, by
 * name, path text or DBUrl. Each test starts from a new database with a root and one child "a";
 * the last part of a path names the parameter, the rest leads to its node. Writes to a missing
 * node are dropped, and value reads that find nothing give the caller's default. Some tests also
 * check the DBUrl after the call, since GetI32 and SetI32 change it while GetStringW and
 * GetVariant leave it alone.
 */
#include "engine/db/DBRef.h"

#include "engine/db/Database.h"
#include "engine/db/console/Token.h"

#include <gtest/gtest.h>

namespace vorn {
namespace {

// The default of GetString must outlive the returned reference.
template <typename Ref, typename Path, typename Default>
concept CReadsStringWith = requires(const Ref& r, Path p, Default&& d) { r.GetString(p, static_cast<Default&&>(d)); };
// With Default as plain String, d is an rvalue, so these three lines demand that a temporary does
// not compile. The two lines after them pass lvalues, which must still be accepted.
static_assert(!CReadsStringWith<DBRef, DBUrl&, String>);
static_assert(!CReadsStringWith<DBRef, const char*, String>);
static_assert(!CReadsStringWith<DBConstRef, const char*, String>);
static_assert(CReadsStringWith<DBRef, DBUrl&, const String&>);
static_assert(CReadsStringWith<DBConstRef, const char*, String&>);

class DBAccessTest : public ::testing::Test {
protected:
	void SetUp() override {
		m_spDatabase = new CDatabase();
		m_Root = m_spDatabase->GetRoot();
		// The paths below leave this name out: "/a.b" starts at the root, whatever the root is
		// called.
		m_Root.Rename("SG");
		m_A = m_Root.GetOrCreateChild("a");
	}

	// Declared before the references, so it is destroyed after them and the database is still held
	// while they go away.
	TSmartPtr<CDatabase> m_spDatabase;
	DBRef m_Root, m_A;
};

TEST_F(DBAccessTest, WritesNeverCreateNodes) {
	// Node "b" does not exist yet, so the value is dropped: neither the node nor a parameter on
	// "a" appears.
	m_Root.SetI32("/a.b.count", 3);
	EXPECT_TRUE(m_Root.ResolvePath("/a.b").IsNull());
	EXPECT_EQ(m_A.GetChildCount(), 0);

	const DBRef b = m_A.GetOrCreateChild("b");
	DBUrl path("/a.b.count");
	m_Root.SetI32(path, 3);
	EXPECT_EQ(b.GetParameterCount(), 1u);
	EXPECT_EQ(b.GetI32("count", 0), 3);
	m_Root.SetI32("/A.B.Count", 4); // replaces, found ignoring case
	EXPECT_EQ(b.GetParameterCount(), 1u);
	// A leading slash resolves from the root even though the call is made on b, so this reads b's
	// own parameter.
	EXPECT_EQ(b.GetI32("/a.b.count", 0), 4);
	// The caller's path is left in parameter mode.
	EXPECT_TRUE(path.IsParameterMode());
	// The call has split off "count" as the parameter name, so the text now shows the node part
	// alone.
	EXPECT_STREQ(path.ToString().GetText(), "/a.b");
}

TEST_F(DBAccessTest, ReadsGiveTheDefaultOrConvert) {
	m_A.SetI32("count", 7);
	m_A.SetString("name", "Alpha");
	EXPECT_FLOAT_EQ(m_Root.GetReal("/a.count", 1.5f), 7.0f);
	EXPECT_FLOAT_EQ(m_Root.GetReal("/a.missing", 1.5f), 1.5f);
	// A missing node and a null reference are treated like a missing parameter: each gives the
	// default.
	EXPECT_FLOAT_EQ(m_Root.GetReal("/nothing.count", 1.5f), 1.5f);
	EXPECT_FLOAT_EQ(DBRef().GetReal("count", 1.5f), 1.5f);
	EXPECT_EQ(m_Root.GetUI32("/a.COUNT", 0), 7u);
	EXPECT_EQ(m_Root.GetI64("/a.count", 0), 7);
	EXPECT_TRUE(m_Root.GetBool("/a.count", false));

	DBUrl path("a.count");
	EXPECT_EQ(m_Root.GetI32(path, 0), 7);
	EXPECT_STREQ(path.ToString().GetText(), "a");

	// GetString never converts: an int gives the caller's own default object.
	const String fallback("none");
	// Comparing addresses, not texts, shows that the default comes back by reference and that no
	// temporary was made.
	EXPECT_EQ(&m_Root.GetString("/a.count", fallback), &fallback);
	EXPECT_EQ(&m_Root.GetString("/x.name", fallback), &fallback);
	EXPECT_STREQ(m_Root.GetString("/a.NAME", fallback).GetText(), "Alpha");
	// The stored string itself, not a copy.
	const String* pStored = m_A.Get()->GetString("name", nullptr);
	EXPECT_EQ(&m_A.GetString("name", fallback), pStored);

	const DBConstRef constA(m_A);
	EXPECT_EQ(constA.GetI32("count", 0), 7);
	EXPECT_EQ(&constA.GetString("count", fallback), &fallback);
	EXPECT_STREQ(constA.GetString("name", fallback).GetText(), "Alpha");
	EXPECT_FALSE(constA.GetBool("missing", false));
}

TEST_F(DBAccessTest, WideStringsFromUtf8) {
	// C3 A9 is one character in UTF-8: (0xC3 & 0x1F) << 6 is 0xC0, plus 0xA9 & 0x3F = 0x29 gives
	// 0xE9. Five bytes therefore become four units.
	m_A.SetString("word", "caf\xC3\xA9");
	const StringW wide = m_A.GetStringW("word", StringW(u"default"));
	ASSERT_EQ(wide.GetLength(), 4);
	EXPECT_EQ(wide[3], char16_t(0xE9));
	EXPECT_EQ(wide[0], char16_t('c'));

	const StringW fallback(u"default");
	m_A.SetString("empty", "");
	m_A.SetI32("number", 5);
	m_A.SetStringW("wide", u"stored wide");
	// An empty string counts as no value here, and so does text stored wide: the call converts
	// narrow strings only.
	for (const char* name : {"empty", "number", "missing", "wide", "/none.word"}) {
		SCOPED_TRACE(name);
		EXPECT_TRUE(m_A.GetStringW(name, fallback) == fallback);
	}
	DBUrl path("word");
	m_A.GetStringW(path, fallback);
	EXPECT_FALSE(path.IsParameterMode()); // read on a copy
}

TEST_F(DBAccessTest, WritesStoreEachType) {
	Matrix33f matrix;
	// The entries are looked up by name, so their order is free, but their number is compared with
	// the parameter count. A new setter call below needs an entry here too.
	const struct {
		const char* name;
		UI32 type;
	} expected[] = {
		{"s1", META_TYPE_STRING}, {"s2", META_TYPE_STRING}, {"w1", META_TYPE_STRINGW}, {"w2", META_TYPE_STRINGW},
		{"r", META_TYPE_REAL}, {"b", META_TYPE_BOOL}, {"i", META_TYPE_INT}, {"u", META_TYPE_UINT},
		{"i64", META_TYPE_INT64}, {"u64", META_TYPE_UINT64}, {"v2", META_TYPE_VECTOR2}, {"v3", META_TYPE_VECTOR3},
		{"m", META_TYPE_MATRIX33}, {"c", META_TYPE_COLOR}, {"rect", META_TYPE_RECT},
	};
	m_A.SetString("s1", "text");
	m_A.SetString("s2", String("text"));
	m_A.SetStringW("w1", u"text");
	m_A.SetStringW("w2", StringW(u"text"));
	m_A.SetReal("r", 0.5f);
	m_A.SetBool("b", true);
	m_A.SetI32("i", -1);
	m_A.SetUI32("u", 1u);
	m_A.SetI64("i64", -1);
	m_A.SetUI64("u64", 1);
	m_A.SetVec2("v2", Vec2f());
	m_A.SetVec3("v3", Vec3f());
	m_A.SetMatrix33("m", matrix);
	m_A.SetColor4("c", Color4());
	m_A.SetRect("rect", Rect());
	ASSERT_EQ(m_A.GetParameterCount(), UI32(std::size(expected)));
	for (const auto& e : expected) {
		SCOPED_TRACE(e.name);
		const SMetaValue* pValue = m_A.Get()->FindConst(e.name);
		ASSERT_NE(pValue, nullptr);
		EXPECT_EQ(pValue->GetType(), e.type);
	}
	// Replacing changes the type with the value.
	m_A.SetReal("i", 2.5f);
	// The old int is gone: the name keeps one entry, so the count below stays at 15.
	EXPECT_EQ(m_A.Get()->FindConst("i")->GetType(), META_TYPE_REAL);
	EXPECT_EQ(m_A.GetParameterCount(), UI32(std::size(expected)));
}

TEST_F(DBAccessTest, PresenceRemovalAndIndexAccess) {
	m_A.SetI32("Hp", 10);
	m_A.SetString("label", "12abc");
	EXPECT_TRUE(m_Root.HasParameter("/a.HP"));
	EXPECT_FALSE(m_Root.HasParameter("/a.mp"));
	EXPECT_FALSE(m_Root.HasParameter("/b.hp"));

	// Indexes follow the order of the writes: 0 is "Hp", 1 is "label", and 2 is past the end,
	// which gives the default.
	EXPECT_STREQ(m_A.GetParameterText(0, String("-")).GetText(), "10");
	EXPECT_STREQ(m_A.GetParameterText(2, String("-")).GetText(), "-");
	// The leading digits of "12abc" are enough for the conversion.
	EXPECT_EQ(m_A.GetParameterInt(1, -1), 12); // converted, not the default
	EXPECT_EQ(m_A.GetParameterInt(2, -1), -1);
	EXPECT_EQ(DBRef().GetParameterCount(), 0u);

	m_Root.RemoveParameter("/a.hP");
	EXPECT_FALSE(m_A.HasParameter("hp"));
	m_Root.RemoveParameter("/b.label"); // nothing to do
	EXPECT_EQ(m_A.GetParameterCount(), 1u);
	m_A.ClearParameters();
	EXPECT_EQ(m_A.GetParameterCount(), 0u);
	DBRef().ClearParameters();
}

TEST_F(DBAccessTest, FollowLinkResolvesFromTheReferencesNode) {
	const DBRef holder = m_A.GetOrCreateChild("holder");
	const DBRef target = m_Root.GetOrCreateChild("target"); // child of the root, not of holder
	holder.SetString("link", ".target");
	holder.SetString("broken", "/nowhere");
	holder.SetString("empty", "");
	const DBRef fallback = m_A;

	// The path finds the parameter on holder, but its text ".target" is then resolved from m_Root,
	// on which the call was made. That is why the root's child is found.
	EXPECT_EQ(m_Root.FollowLink("a.holder.link", fallback).Get(), target.Get());
	// Text that leads nowhere gives a null reference, not the fallback. The fallback is for a link
	// that is empty or missing, or for a null reference, as the next three lines show.
	EXPECT_TRUE(m_Root.FollowLink("a.holder.broken", fallback).IsNull());
	EXPECT_EQ(m_Root.FollowLink("a.holder.empty", fallback).Get(), fallback.Get());
	EXPECT_EQ(m_Root.FollowLink("a.holder.missing", fallback).Get(), fallback.Get());
	EXPECT_EQ(DBRef().FollowLink("link", fallback).Get(), fallback.Get());
	// From holder the same text looks for holder's own child.
	EXPECT_TRUE(holder.FollowLink("link", fallback).IsNull());
	// Once holder has a child of that name, the unchanged link text finds it.
	const DBRef own = holder.GetOrCreateChild("target");
	EXPECT_EQ(holder.FollowLink("link", fallback).Get(), own.Get());
}

TEST_F(DBAccessTest, VariantsAndWhoTexts) {
	m_A.SetI32("hp", 10);
	DBUrl path("/a.hp");
	// Returns a pointer to an object that stays with the parameter, so a second call gives the
	// same address. A missing parameter gives null.
	CVariant* pVariant = m_Root.GetVariant(path);
	EXPECT_NE(pVariant, nullptr);
	EXPECT_EQ(m_Root.GetVariant("/a.hp"), pVariant); // kept by the parameter
	EXPECT_FALSE(path.IsParameterMode());
	EXPECT_EQ(m_Root.GetVariant("/a.mp"), nullptr);

	EXPECT_STREQ(m_A.GetSourceText().GetText(), "(0) : 'a'\r\n");
	EXPECT_STREQ(DBRef().GetSourceText().GetText(), "Who: Invalid node.\r\n");
	EXPECT_STREQ(m_A.GetParameterSourceText("hp").GetText(), "(0) : 'hp'\r\n");
	EXPECT_STREQ(m_A.GetParameterSourceText("mp").GetText(), "Invalid parameter. 'mp'\r\n");
	EXPECT_STREQ(DBRef().GetParameterSourceText("hp").GetText(), "Invalid node.\r\n");
	// A name with a format directive stays text.
	EXPECT_STREQ(m_A.GetParameterSourceText("%s%n").GetText(), "Invalid parameter. '%s%n'\r\n");

	// The user-tag entry stores nothing.
	const UI32 before = m_A.GetParameterCount();
	DBUrl tag("tag");
	SToken token;
	token.text = String("$(user)");
	m_A.SetUserTag(tag, token);
	EXPECT_EQ(m_A.GetParameterCount(), before);
}

} // namespace
} // namespace vorn
