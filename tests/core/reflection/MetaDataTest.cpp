/*
 * Exercises the named parameter list: lookup, replacement, removal, merging, binding to variables,
 * sharing values with variants, and the stream form. The list tests work directly on CMetaData or
 * on CTestMeta, whose constructor adds one bound parameter. The stream tests build input with
 * SBytes and take written output apart with Walk, so a mistake made alike by reader and writer
 * still shows. Whole objects pass through the factory held by the MetaDataTest fixture, which
 * needs the variant creators and the CTestMeta creator registered before it can read them.
 */
#include "engine/core/io/MemoryStream.h"
#include "engine/core/reflection/MetaData.h"
#include "engine/core/object/ObjectFactory.h"
#include "engine/core/io/StreamReader.h"
#include "engine/core/io/StreamWriter.h"
#include "engine/core/reflection/VariantRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include <cstring>
#include <string>
#include <vector>

using namespace vorn;

namespace {

// The factories and the hand-made headers must carry the same pair, or the factory would not
// recognise the streams built here.
constexpr UI32 META_MAGIC = 0xDA7ABA5E;
constexpr UI32 META_VERSION = 0x10000;

// Reads and writes its parameters as a database node does; exposes one field
// as the bound parameter "bound".
class CTestMeta : public CMetaData {
	VORN_DECLARE_SERIALIZABLE(CTestMeta)
public:
	// Each new CTestMeta therefore starts with "bound" at index 0, and the counts and indexes in
	// the tests below include it.
	CTestMeta() { BindUInt("bound", 0, &m_uiBound); }
	// Replacing is on, so a streamed value for "bound" reaches m_uiBound although the constructor
	// has already made the parameter.
	bool Read(CStreamReader& reader) override { return ReadParameters(reader, true); }
	bool Write(CStreamWriter& writer) const override { return WriteParameters(writer); }
	void OnChanged() override { ++m_iChanges; }
	// Refuses the parameter whose name equals m_pszRefused, ignoring case.
	bool ShouldWriteParameter(const SMetaParam& param, const SMetaValue&) const override {
		return !param.m_Name.Equals(String(m_pszRefused), true);
	}

	UI32 m_uiBound = 0;
	int m_iChanges = 0;
	const char* m_pszRefused = "";
};

} // namespace

// The id given here is the chunk id of the whole object, which MetaStream writes and Walk steps
// over.
VORN_DEFINE_SERIALIZABLE(CTestMeta, CMetaData, FourCC("TMET"), 0, 0, nullptr);

namespace {

// Object-stream bytes written by hand, independently of the writer.
struct SBytes {
	std::vector<byte> v;
	// Writes the lowest byte first whatever the host's byte order: 0x00018000 goes out as 00 80 01
	// 00.
	SBytes& U32(UI32 w) {
		for (int i = 0; i < 4; ++i)
			v.push_back(byte(w >> (8 * i)));
		return *this;
	}
	SBytes& Raw(const void* p, size_t n) {
		v.insert(v.end(), static_cast<const byte*>(p), static_cast<const byte*>(p) + n);
		return *this;
	}
	// A string is a 16-bit length, low byte first, followed by the characters and their
	// terminator. The length counts the terminator, so "bound" is 06 00 and six bytes.
	SBytes& Str(const char* s) {
		const UI32 n = UI32(std::strlen(s)) + 1;
		v.push_back(byte(n));
		v.push_back(byte(n >> 8));
		return Raw(s, n);
	}
	// The size word covers the body alone, not the eight bytes of id and size in front of it. The
	// array parameter takes exactly four letters and a terminator.
	SBytes& Chunk(const char (&id)[5], const SBytes& body) {
		U32(FourCC(id)).U32(UI32(body.v.size()));
		return Raw(body.v.data(), body.v.size());
	}
	// Four words, the 16 bytes that Walk skips before the first chunk.
	SBytes& Header() { return U32(STREAM_SIGNATURE).U32(STREAM_CONTAINER_VERSION).U32(META_MAGIC).U32(META_VERSION); }
};

// A whole stream: header and one TMET chunk holding count and the given pairs.
std::vector<byte> MetaStream(UI32 count, const SBytes& params) {
	// The count is passed apart from the pairs so that a test can claim more parameters than the
	// stream holds.
	SBytes body;
	body.U32(count).Raw(params.v.data(), params.v.size());
	SBytes s;
	s.Header().Chunk("TMET", body);
	return s.v;
}

// The result is 12 bytes: id, size 4 and the value. Callers hand exactly those 12 to Raw, which
// copies them while the temporary still exists.
SBytes I32Chunk(I32 value) {
	SBytes body, c;
	body.U32(UI32(value));
	return c.Chunk("SI32", body);
}

UI32 ReadU32At(const byte* p) { return UI32(p[0]) | UI32(p[1]) << 8 | UI32(p[2]) << 16 | UI32(p[3]) << 24; }

// Names and value-chunk class ids of a written TMET stream, walked by hand.
struct SWalked {
	UI32 count = 0;
	std::vector<std::string> names;
	std::vector<std::string> ids;
};
// Follows the counts and lengths as they stand in the bytes, without bounds checks, so it takes a
// complete stream from the writer and not a cut one.
SWalked Walk(const std::vector<byte>& s) {
	SWalked w;
	size_t at = 16 + 8; // header, TMET id and size
	w.count = ReadU32At(&s[at]);
	at += 4;
	for (UI32 i = 0; i < w.count; ++i) {
		const UI32 n = UI32(s[at]) | UI32(s[at + 1]) << 8;
		// n counts the terminator, so the name is the n - 1 bytes behind the two length bytes.
		w.names.emplace_back(reinterpret_cast<const char*>(&s[at + 2]), n - 1);
		at += 2 + n;
		w.ids.emplace_back(reinterpret_cast<const char*>(&s[at]), 4);
		// Steps over id, size and body; the size is the second word of the chunk.
		at += 8 + ReadU32At(&s[at + 4]);
	}
	return w;
}

struct MetaDataTest : ::testing::Test {
	MetaDataTest() : factory(META_MAGIC, META_VERSION, META_VERSION) {
		// The reader makes values through these creators. Chunks of a kind without one, such as
		// FIXD, are skipped.
		RegisterVariantCreators(factory);
		factory.Register(&CTestMeta::s_Creator);
	}
	std::vector<byte> Write(const CSerializable* p) {
		CMemoryStream out;
		EXPECT_TRUE(factory.WriteToStream(p, &out));
		// The bytes are copied out because the memory stream ends with this function.
		return std::vector<byte>(out.GetData(), out.GetData() + out.GetSize());
	}
	// Returns null both when the factory gives no object and when the object is of another class.
	// The tests with broken streams rely on this, and the class check must come before the cast.
	TSmartPtr<CTestMeta> Read(const std::vector<byte>& bytes) {
		CConstBufferStream in(bytes.data(), UI32(bytes.size()));
		TSmartPtr<CSerializable> p(factory.ReadFromStream(&in));
		if (!p || !IsKindOf(p, &CTestMeta::s_ClassDesc))
			return TSmartPtr<CTestMeta>();
		return TSmartPtr<CTestMeta>(static_cast<CTestMeta*>(p.Get()));
	}
	CObjectFactory factory;
};

// The nine elements run from 0.5 to 8.5, all different and exact in binary, so a swapped or lost
// element shows in a plain comparison.
Matrix33f CountingMatrix() {
	Matrix33f m;
	for (int i = 0; i < 9; ++i)
		m.m_aValue[i] = Real(i) + 0.5f;
	return m;
}

} // namespace

// ---- list operations ---------------------------------------------------------------

TEST(MetaDataList, NamesIgnoreCaseAndQuestionMarkNamesRepeat) {
	CTestMeta m;
	m.SetInt("Speed", 3);
	m.SetInt("speed", 4);
	m.SetInt("?dup", 1);
	m.SetInt("?dup", 2);
	// The four are "bound", "Speed" and two "?dup". The second SetInt replaced the value under the
	// first spelling, while the '?' name was appended twice.
	ASSERT_EQ(m.GetParamCount(), 4u);
	EXPECT_STREQ(m.GetParamName(1).GetText(), "Speed");
	EXPECT_EQ(m.GetInt("SPEED", 0), 4);
	// By name the first of the repeated entries answers; the second is reached by its index.
	EXPECT_EQ(m.GetInt("?dup", 0), 1);
	EXPECT_EQ(m.GetParamValue(3)->ToInt(), 2);
	EXPECT_EQ(m.GetParamValue(4), nullptr);
	// F19: an index past the count names nothing.
	EXPECT_TRUE(m.GetParamName(4).IsEmpty());
	EXPECT_TRUE(m.GetParamName(0xFFFFFFFFu).IsEmpty());
	const TArray<String> names = m.GetParamNames();
	ASSERT_EQ(names.GetCount(), 4u);
	EXPECT_STREQ(names[3].GetText(), "?dup");
}

TEST(MetaDataList, ReplaceOffChangesNothingAndCallsNoOnChanged) {
	CTestMeta m;
	m.SetInt(String("speed"), 3);
	const int changes = m.m_iChanges;
	// The last argument turns replacing off. The name exists, so the 9 is dropped, as is the 8
	// that goes through SetParam.
	m.SetInt(String("speed"), 9, nullptr, false);
	SMetaParam p(String("SPEED"));
	p.m_Value.Set(I32(8));
	m.SetParam(p, false, 0);
	EXPECT_EQ(m.GetInt("speed", 0), 3);
	EXPECT_EQ(m.m_iChanges, changes);
	// A parameter with an empty name is not taken, even with replacing on.
	m.SetParam(SMetaParam(String()), true, 0);
	EXPECT_EQ(m.m_iChanges, changes);
}

TEST(MetaDataList, RemovalsAndTypeName) {
	CTestMeta m; // holds "bound"
	m.SetString("type", "tank");
	m.SetInt("a", 1);
	m.SetInt("b", 2);
	EXPECT_STREQ(m.GetTypeName().GetText(), "tank");
	// An index equal to the count is past the end and removes nothing: "bound", "type", "a" and
	// "b" are still there.
	m.RemoveParamAt(m.GetParamCount());
	EXPECT_EQ(m.GetParamCount(), 4u);
	m.Remove("A");
	EXPECT_EQ(m.Find("a"), nullptr);
	m.RemoveParamByValue(m.Find("b"));
	EXPECT_EQ(m.GetParamCount(), 2u);
	m.Remove("type");
	// The type name is the text of the parameter "type". It is empty when that is missing and
	// also, as below, when it holds an integer.
	EXPECT_TRUE(m.GetTypeName().IsEmpty());
	m.SetInt("type", 3);
	EXPECT_TRUE(m.GetTypeName().IsEmpty());
	// Clearing drops the bound parameter too.
	m.ClearParams();
	EXPECT_EQ(m.GetParamCount(), 0u);
}

// A long list finds its parameters through an index: after every kind of
// change the answer must be the one a scan in list order gives.
TEST(MetaDataList, LongListLookupStaysRightThroughEveryChange) {
	CTestMeta m;
	for (int i = 0; i < 40; ++i)
		m.SetInt(String(("p" + std::to_string(i)).c_str()), i);
	m.SetInt("?p1", 100); // a '?' name appends even where the name is taken
	// The reference answer: a linear search by index that returns the first match and does not use
	// the lookup under test.
	auto scan = [&](const char* name) -> const SMetaValue* {
		for (UI32 i = 0; i < m.GetParamCount(); ++i)
			if (m.GetParamName(i).Equals(String(name), true))
				return m.GetParamValue(i);
		return nullptr;
	};
	// Compares addresses, not values, so an equal value in the wrong entry still fails. The names
	// cover both ends of the list, another case, a '?' name, one that is absent throughout ("p40")
	// and one that appears later ("fresh").
	auto agree = [&](const char* step) {
		for (const char* name : {"p0", "P1", "?p1", "p17", "p39", "p40", "fresh", "bound"})
			EXPECT_EQ(m.FindConst(name), scan(name)) << step << ": " << name;
	};
	agree("appended");
	// Takes one entry from the middle, the first one ("bound") and one near the end. The entries
	// behind each move down, so remembered positions have to follow.
	m.Remove("p17");
	m.RemoveParamAt(0);
	m.RemoveParamByValue(m.Find("p39"));
	agree("removed");
	CTestMeta other;
	// Every even name from "p0" to "p38" is already in m, so the merge replaces those values in
	// place, appends "fresh" and lets "~p3" remove an entry.
	for (int i = 0; i < 20; ++i)
		other.SetInt(String(("p" + std::to_string(i * 2)).c_str()), -i);
	other.SetInt("fresh", 7);
	other.SetInt("~p3", 0);
	m.Merge(other, 0);
	EXPECT_EQ(m.GetInt("fresh", 0), 7);
	EXPECT_EQ(m.Find("p3"), nullptr);
	agree("merged");
	// Drops what other lacks, "p1" among them, so many positions change in one call.
	m.SyncParams(other);
	agree("synchronised");
	m.ClearParams();
	agree("cleared");
	// The list is now far shorter than the positions used before, and none of the old ones may
	// answer.
	m.SetInt("p0", 1);
	agree("one again");
}

// A caller that remembered positions may trust them while the stamp holds:
// appends and value changes keep it, every removal ends it for good.
TEST(MetaDataList, LayoutStampHoldsThroughAppendsAndEndsAtRemovals) {
	CTestMeta m;
	for (int i = 0; i < 5; ++i)
		m.SetInt(String(("p" + std::to_string(i)).c_str()), i);
	// Must hold before the index is cast to unsigned below, as -1 would become a huge index.
	ASSERT_GE(m.FindIndex("P3"), 0);
	EXPECT_EQ(m.GetParamValue(UI32(m.FindIndex("P3"))), m.Find("p3"));
	EXPECT_EQ(m.FindIndex("absent"), -1);
	EXPECT_EQ(m.FindIndex(nullptr), -1);
	// keeps tells whether the stamp must survive the change. The steps run in order on one list
	// and build on each other: "remove by value" needs the "fresh" that "append" added.
	struct SStep {
		const char* step;
		std::function<void(CTestMeta&)> change;
		bool keeps;
	};
	const SStep steps[] = {
		{"append", [](CTestMeta& t) { t.SetInt("fresh", 1); }, true},
		{"value through a pointer", [](CTestMeta& t) { t.Find("p1")->Set(I32(9)); }, true},
		{"replace", [](CTestMeta& t) { t.SetInt("p2", 7); }, true},
		{"remove by name", [](CTestMeta& t) { t.Remove("p0"); }, false},
		{"remove at", [](CTestMeta& t) { t.RemoveParamAt(0); }, false},
		{"remove by value", [](CTestMeta& t) { t.RemoveParamByValue(t.Find("fresh")); }, false},
		{"sync drops", [](CTestMeta& t) { CTestMeta other; t.SyncParams(other); }, false},
		{"clear", [](CTestMeta& t) { t.SetInt("again", 1); t.ClearParams(); }, false},
	};
	// Holds the stamp seen before each step. After a removal the new stamp must differ from all of
	// them, not just from the last, or positions remembered long ago would look valid again.
	std::set<UI64> seen;
	for (const SStep& step : steps) {
		const UI64 before = m.GetLayoutStamp();
		EXPECT_NE(before, 0u);
		seen.insert(before);
		step.change(m);
		if (step.keeps) {
			EXPECT_EQ(m.GetLayoutStamp(), before) << step.step;
		} else {
			EXPECT_EQ(seen.count(m.GetLayoutStamp()), 0u) << step.step;
		}
	}
	// A list made later never shows an earlier list's stamp.
	CTestMeta later;
	EXPECT_EQ(seen.count(later.GetLayoutStamp()), 0u);
}

TEST(MetaDataList, IsStringEqual) {
	CTestMeta m;
	m.SetString("kind", "Tank");
	m.SetInt("n", 1);
	EXPECT_TRUE(m.IsStringEqual("kind", "tANK"));
	// The whole text has to match, so a prefix fails, and a null text matches nothing here.
	EXPECT_FALSE(m.IsStringEqual("kind", "tan"));
	EXPECT_FALSE(m.IsStringEqual("kind", nullptr));
	// Missing and non-string parameters count as the empty text.
	EXPECT_TRUE(m.IsStringEqual("missing", ""));
	EXPECT_TRUE(m.IsStringEqual("n", ""));
}

// ---- merge and sync ----------------------------------------------------------------

TEST(MetaDataMerge, GreaterAndLesserModes) {
	// The list's own "n" is 5. Mode 1 keeps the greater number, so 3 leaves 5 and 7 replaces it;
	// mode 2 keeps the lesser; mode 0 takes the incoming one; mode 3 changes nothing.
	struct Case {
		I32 mode;
		I32 incoming;
		I32 expected;
	} cases[] = {{1, 3, 5}, {1, 7, 7}, {2, 3, 3}, {2, 7, 5}, {0, 3, 3}, {3, 7, 5}};
	for (const Case& c : cases) {
		CMetaData mine, theirs;
		mine.SetInt("n", 5);
		mine.SetString("s", "old");
		mine.SetBool("flag", false);
		mine.SetReal("r", 1.5f);
		theirs.SetInt("n", c.incoming);
		theirs.SetString("s", "new");
		theirs.SetBool("flag", true);
		// The real moves the same way as the integer around its own 1.5: 2.5 comes with 7, and 0.5
		// with 3.
		theirs.SetReal("r", c.incoming > 5 ? 2.5f : 0.5f);
		EXPECT_TRUE(mine.Merge(theirs, c.mode));
		EXPECT_EQ(mine.GetInt("n", 0), c.expected) << "mode " << c.mode << " incoming " << c.incoming;
		// Strings are replaced only in mode 0.
		EXPECT_STREQ(mine.GetString("s", nullptr)->GetText(), c.mode == 0 ? "new" : "old");
		// true counts as greater than false, so mode 1 takes it and mode 2 keeps false.
		EXPECT_EQ(mine.GetBool("flag", false), c.mode == 0 || c.mode == 1);
		const Real r = mine.GetReal("r", 0);
		EXPECT_EQ(r, (c.mode == 0 || (c.mode == 1 && c.incoming > 5) || (c.mode == 2 && c.incoming < 5))
				? (c.incoming > 5 ? 2.5f : 0.5f) : 1.5f);
	}
}

TEST(MetaDataMerge, TildeRemovesAndLoneTildeIsAName) {
	CTestMeta mine;
	mine.SetInt("speed", 5);
	mine.SetInt("mass", 2);
	CMetaData theirs;
	// Removes "speed" whatever the case and is not added itself. The "~" below has no name behind
	// it, so it is merged like an ordinary parameter.
	theirs.SetInt("~SPEED", 0);
	theirs.SetInt("~", 7);
	theirs.SetInt("new", 1);
	const int changes = mine.m_iChanges;
	mine.Merge(theirs, 0);
	EXPECT_EQ(mine.Find("speed"), nullptr);
	EXPECT_EQ(mine.Find("~speed"), nullptr);
	EXPECT_EQ(mine.GetInt("~", 0), 7);
	EXPECT_EQ(mine.GetInt("new", 0), 1);
	EXPECT_EQ(mine.GetInt("mass", 0), 2);
	EXPECT_GT(mine.m_iChanges, changes);
}

TEST(MetaDataMerge, SyncKeepsSameTypedDropsOthersAppendsMissing) {
	CMetaData mine, reference;
	mine.SetInt("keep", 5);
	mine.SetReal("retyped", 1.0f);
	mine.SetInt("gone", 1);
	mine.SetInt("?dup", 1);
	reference.SetInt("keep", 99);
	reference.SetInt("retyped", 2);
	reference.SetString("added", "x");
	reference.SetInt("?dup", 2);
	// "keep" and "?dup" stay first, in their old order. "gone" is not in the reference and
	// "retyped" is a real there an integer, so both are dropped. The rest is then appended in the
	// reference's order, which puts "retyped" at index 2, "added" at 3 and the second "?dup" at 4.
	mine.SyncParams(reference);
	ASSERT_EQ(mine.GetParamCount(), 5u);
	EXPECT_STREQ(mine.GetParamName(0).GetText(), "keep");
	EXPECT_EQ(mine.GetInt("keep", 0), 5);
	EXPECT_STREQ(mine.GetParamName(1).GetText(), "?dup");
	EXPECT_STREQ(mine.GetParamName(2).GetText(), "retyped");
	EXPECT_EQ(mine.GetParamValue(2)->GetType(), META_TYPE_INT);
	EXPECT_EQ(mine.GetInt("retyped", 0), 2);
	EXPECT_STREQ(mine.GetParamName(3).GetText(), "added");
	// "?" names are always appended, next to a kept one.
	EXPECT_EQ(mine.GetParamValue(1)->ToInt(), 1);
	EXPECT_STREQ(mine.GetParamName(4).GetText(), "?dup");
	EXPECT_EQ(mine.GetParamValue(4)->ToInt(), 2);
}

TEST(MetaDataMerge, CopyParamsReplacesAndAppends) {
	CMetaData a, b;
	a.SetInt("x", 1);
	b.SetInt("X", 2);
	b.SetVector2("v", Vec2f(1, 2));
	// "X" finds "x" and replaces its value, while "v" is new and gets appended, which makes two
	// parameters.
	a.CopyParams(b);
	EXPECT_EQ(a.GetInt("x", 0), 2);
	EXPECT_EQ(a.GetVector2("v", Vec2f()), Vec2f(1, 2));
	// A list merged into itself stays as it was.
	a.Merge(a, 0);
	EXPECT_EQ(a.GetParamCount(), 2u);
}

// ---- binding ------------------------------------------------------------------------

TEST(MetaDataBinding, BoundFieldKeepsItsTypeAndConverts) {
	CTestMeta m;
	// The parameter remains unsigned, so 2.75 is cut to 2 on its way into the field.
	m.SetReal("bound", 2.75f);
	EXPECT_EQ(m.m_uiBound, 2u);
	EXPECT_EQ(m.Find("bound")->GetType(), META_TYPE_UINT);
	EXPECT_TRUE(m.Find("bound")->IsBound());
	m.SetString("bound", "17");
	EXPECT_EQ(m.m_uiBound, 17u);
	EXPECT_EQ(m.Find("bound")->GetType(), META_TYPE_UINT);
	// A direct write to the field shows through the getter, because the bound parameter reads the
	// variable itself.
	m.m_uiBound = 40;
	EXPECT_EQ(m.GetInt("bound", 0), 40);

	// A bind on a new name writes the initial value into the variable.
	Real field = 0;
	m.SetReal("r", 4.5f, &field);
	EXPECT_EQ(field, 4.5f);
	// An already bound value keeps its variable.
	Real other = 0;
	m.SetReal("r", 1.0f, &other);
	EXPECT_EQ(field, 1.0f);
	EXPECT_EQ(other, 0.0f);

	// A bound value copied into another list is copied unbound.
	CMetaData copy;
	// The field is 40 at this moment. The copy holds that number on its own, so the 7 written next
	// does not reach it.
	copy.CopyParams(m);
	m.m_uiBound = 7;
	EXPECT_EQ(copy.GetUInt("bound", 0), 40u);
	EXPECT_FALSE(copy.Find("bound")->IsBound());
}

TEST(MetaDataBinding, VariantSharesTheValue) {
	CTestMeta m;
	m.SetReal("speed", 1.0f);
	CVariant* pVariant = m.GetVariant("speed");
	ASSERT_NE(pVariant, nullptr);
	// The variant is made once per parameter: asking again, even in another case, gives the same
	// pointer.
	EXPECT_EQ(m.GetVariant("SPEED"), pVariant);
	EXPECT_EQ(m.GetVariant("missing"), nullptr);
	// The sharing works both ways: a new parameter value shows in the variant, and assigning to
	// the variant changes the parameter.
	m.SetReal("speed", 3.5f);
	EXPECT_EQ(pVariant->ToReal(), 3.5f);
	CVariantReal source(6.25f);
	EXPECT_TRUE(pVariant->Assign(source));
	EXPECT_EQ(m.GetReal("speed", 0), 6.25f);

	// A variant of a bound field works on the field.
	CVariant* pBound = m.GetVariant("bound");
	ASSERT_NE(pBound, nullptr);
	m.m_uiBound = 12;
	EXPECT_EQ(pBound->ToInt(), 12);
}

// F25: replacing the variant must not leave the value on freed storage.
TEST(MetaDataBinding, ReplacingTheVariantFromAStreamKeepsAValidValue) {
	CTestMeta m;
	m.SetReal("speed", 1.0f);
	m.SetString("name", "a text long enough for the heap");
	// Both parameters need a variant before the read, since the case tested is an incoming value
	// that takes the place of one already shared.
	ASSERT_NE(m.GetVariant("speed"), nullptr);
	ASSERT_NE(m.GetVariant("name"), nullptr);
	CObjectFactory factory(META_MAGIC, META_VERSION, META_VERSION);
	RegisterVariantCreators(factory);
	SBytes params;
	SBytes real;
	const Real value = 8.5f;
	real.Raw(&value, 4);
	SBytes str;
	str.Str("another text that is long enough");
	params.Str("speed").Chunk("REAL", real).Str("name").Chunk("STRI", str);
	// ReadParameters starts at the count, so this body has no header and no TMET chunk around it.
	SBytes body;
	body.U32(2).Raw(params.v.data(), params.v.size());
	CConstBufferStream in(body.v.data(), UI32(body.v.size()));
	CStreamReader reader;
	// The reader finds the variant creators through this factory; without it ReadParameters
	// answers false.
	reader.SetContext(&factory);
	reader.Begin(&in, true);
	ASSERT_TRUE(m.ReadParameters(reader, true));
	// The old variants are gone; the values live on in the parameters.
	EXPECT_EQ(m.GetReal("speed", 0), 8.5f);
	EXPECT_STREQ(m.GetString("name", nullptr)->GetText(), "another text that is long enough");
	EXPECT_FALSE(m.Find("speed")->IsBound());
	m.SetReal("speed", 2.0f);
	EXPECT_EQ(m.GetReal("speed", 0), 2.0f);
	// A bound field stays bound through the same replacement.
	ASSERT_NE(m.GetVariant("bound"), nullptr);
	SMetaParam p(String("bound"));
	// The signed 5 is converted to the field's unsigned type and written through the binding.
	p.m_Value.Set(I32(5));
	m.SetParam(p, true, 0);
	EXPECT_EQ(m.m_uiBound, 5u);
	EXPECT_TRUE(m.Find("bound")->IsBound());
}

TEST(MetaDataBinding, VariantOutlivesItsParameter) {
	// Declared outside the block so that this reference is still held when the list is destroyed.
	// The variant must then own its text and not point into the parameter.
	TSmartPtr<CVariant> kept;
	{
		CMetaData m;
		m.SetString("s", "kept after the list is gone");
		kept = m.GetVariant("s");
	}
	EXPECT_STREQ(kept->ToString().GetText(), "kept after the list is gone");
}

// ---- stream form --------------------------------------------------------------------

TEST_F(MetaDataTest, EveryTypeRoundTripsWithItsClassId) {
	TSmartPtr<CTestMeta> m(new CTestMeta);
	m->m_uiBound = 77;
	m->SetInt("i", -5);
	// The integers are chosen to break in a narrower or signed type: 4000000000 exceeds the signed
	// 32-bit range, -2^40 needs 64 bits, and 2^63 + 3 needs the top bit.
	m->SetUInt("u", 4000000000u);
	m->SetInt64("i64", -(I64(1) << 40));
	m->SetUInt64("u64", (UI64(1) << 63) + 3);
	m->SetBool("b", true);
	m->SetReal("r", 2.5f);
	m->SetVector2("v2", Vec2f(1, 2));
	m->SetVector3("v3", Vec3f(1, 2, 3));
	m->SetColor("c", Color4(0.5f, 0.25f, 0.125f, 1));
	m->SetRect("rc", Rect(1, 2, 3, 4));
	m->SetMatrix33("m", CountingMatrix());
	m->SetString("s", "text");
	m->SetStringW("w", u"wide");
	m->SetInt("?dup", 1);
	m->SetInt("?dup", 2);

	const std::vector<byte> bytes = Write(m);
	const SWalked w = Walk(bytes);
	// One id per parameter in list order. The first belongs to "bound", which the constructor adds
	// before all others.
	const std::vector<std::string> ids = {"UI32", "SI32", "UI32", "SI64", "UI64", "bool", "REAL", "VEC2", "VEC3",
		"COL4", "RECT", "MT33", "STRI", "STRW", "SI32", "SI32"};
	EXPECT_EQ(w.ids, ids);
	EXPECT_EQ(w.names.front(), "bound");
	EXPECT_EQ(w.names.back(), "?dup");

	TSmartPtr<CTestMeta> back = Read(bytes);
	ASSERT_TRUE(back);
	ASSERT_EQ(back->GetParamCount(), 16u);
	EXPECT_EQ(back->m_uiBound, 77u);
	EXPECT_TRUE(back->Find("bound")->IsBound());
	EXPECT_EQ(back->GetInt("i", 0), -5);
	EXPECT_EQ(back->GetUInt("u", 0), 4000000000u);
	EXPECT_EQ(back->GetInt64("i64", 0), -(I64(1) << 40));
	EXPECT_EQ(back->GetUInt64("u64", 0), (UI64(1) << 63) + 3);
	EXPECT_TRUE(back->GetBool("b", false));
	EXPECT_EQ(back->GetReal("r", 0), 2.5f);
	EXPECT_EQ(back->GetVector2("v2", Vec2f()), Vec2f(1, 2));
	EXPECT_EQ(back->GetVector3("v3", Vec3f()), Vec3f(1, 2, 3));
	EXPECT_EQ(back->GetColor("c", Color4()), Color4(0.5f, 0.25f, 0.125f, 1));
	// Get returns null when the value is of another type, so this has to hold before the next line
	// dereferences it.
	ASSERT_NE(back->Find("rc")->Get<Rect>(), nullptr);
	EXPECT_EQ(*back->Find("rc")->Get<Rect>(), Rect(1, 2, 3, 4));
	EXPECT_EQ(back->Find("m")->ToMatrix33(), CountingMatrix());
	EXPECT_STREQ(back->GetString("s", nullptr)->GetText(), "text");
	EXPECT_TRUE(back->Find("w")->Get<StringW>()->Equals(StringW(u"wide")));
	// The two "?dup" entries are read by index, as a lookup by name would give the first one
	// twice.
	EXPECT_EQ(back->GetParamValue(14)->ToInt(), 1);
	EXPECT_EQ(back->GetParamValue(15)->ToInt(), 2);
	for (UI32 i = 0; i < 16; ++i)
		EXPECT_EQ(back->GetParamValue(i)->GetType(), m->GetParamValue(i)->GetType()) << i;

	// Writing again gives the same bytes.
	EXPECT_EQ(Write(back), bytes);
}

// A list copied from one whose parameter has a variant (a lexicon constant
// shows it) writes its own value once that changes, not the source's: a
// profile made from its defaults saved the defaults' language.
TEST_F(MetaDataTest, ACopiedParameterSetAfterwardsWritesItsOwnValue) {
	CTestMeta defaults;
	defaults.SetString("language", "");
	defaults.SetReal("volume", 0.5f);
	// The variants must exist before the copy is made, or the copied parameters would not come
	// from ones that have a variant.
	ASSERT_NE(defaults.GetVariant("language"), nullptr);
	ASSERT_NE(defaults.GetVariant("volume"), nullptr);
	CTestMeta profile;
	profile.CopyParams(defaults);
	profile.SetString("language", "de");
	profile.SetReal("volume", 0.25f);
	// The check goes through the written bytes, because the value in memory can be right while
	// another one is written.
	const TSmartPtr<CTestMeta> back = Read(Write(&profile));
	ASSERT_TRUE(back);
	EXPECT_STREQ(back->GetString("language", nullptr)->GetText(), "de");
	EXPECT_EQ(back->GetReal("volume", 0), 0.25f);
	// The source and its variant keep their values.
	EXPECT_STREQ(defaults.GetVariant("language")->ToString().GetText(), "");
	EXPECT_EQ(defaults.GetReal("volume", 0), 0.5f);
}

TEST_F(MetaDataTest, RefusedParameterIsNotCounted) {
	TSmartPtr<CTestMeta> m(new CTestMeta); // "bound"
	m->SetInt("a", 1);
	m->SetInt("b", 2);
	// Differs in case from the parameter "a", which is refused all the same.
	m->m_pszRefused = "A";
	const SWalked w = Walk(Write(m));
	// The count stands in front of the pairs, so it must leave out the refused parameter;
	// otherwise a reader would look for a third pair that is not there.
	EXPECT_EQ(w.count, 2u);
	EXPECT_EQ(w.names, (std::vector<std::string>{"bound", "b"}));
}

TEST_F(MetaDataTest, ParameterWithoutValueWritesANullChunk) {
	TSmartPtr<CTestMeta> m(new CTestMeta);
	SMetaParam empty(String("empty"));
	// A parameter with a name but no value is accepted into the list and counted on writing.
	m->SetParam(empty, true, 0);
	const std::vector<byte> bytes = Write(m);
	const SWalked w = Walk(bytes);
	ASSERT_EQ(w.count, 2u);
	EXPECT_EQ(w.ids[1], std::string(4, '\0'));
	// The null chunk is skipped on reading.
	TSmartPtr<CTestMeta> back = Read(bytes);
	ASSERT_TRUE(back);
	// Just "bound" is left: the name "empty" was read, but without a value it makes no parameter.
	EXPECT_EQ(back->GetParamCount(), 1u);
}

TEST_F(MetaDataTest, CountLimit) {
	SBytes params;
	// 2048 is the largest count the reader accepts.
	for (int i = 0; i < 2048; ++i)
		params.Str(("p" + std::to_string(i)).c_str()).Raw(I32Chunk(i).v.data(), 12);
	TSmartPtr<CTestMeta> back = Read(MetaStream(2048, params));
	ASSERT_TRUE(back);
	EXPECT_EQ(back->GetParamCount(), 2049u); // and "bound"
	EXPECT_EQ(back->GetInt("p2047", 0), 2047);

	// All 2049 pairs are really present, so the refusal comes from the limit and not from missing
	// bytes.
	params.Str("p2048").Raw(I32Chunk(2048).v.data(), 12);
	EXPECT_FALSE(Read(MetaStream(2049, params)));
	// A huge count fails before anything is read or allocated.
	EXPECT_FALSE(Read(MetaStream(0xFFFFFFFFu, SBytes())));
}

TEST_F(MetaDataTest, ChunksThatAreNoParameterValueAreSkipped) {
	// Each of these chunks is placed between two readable parameters below. If one were skipped by
	// the wrong length, the parameter behind it would be lost or wrong.
	SBytes unknown, mt43, inta, fixd;
	unknown.U32(1).U32(2).U32(3);
	for (int i = 0; i < 12; ++i)
		mt43.U32(0);
	inta.U32(3).U32(1).U32(2).U32(3);
	fixd.U32(0x00018000);
	SBytes params;
	params.Str("a").Raw(I32Chunk(1).v.data(), 12);
	params.Str("x1").Chunk("ZZZZ", unknown);
	params.Str("b").Raw(I32Chunk(2).v.data(), 12);
	params.Str("x2").Chunk("MT43", mt43);
	params.Str("c").Raw(I32Chunk(3).v.data(), 12);
	params.Str("x3").Chunk("INTA", inta);
	params.Str("d").Raw(I32Chunk(4).v.data(), 12);
	params.Str("x4").Chunk("FIXD", fixd);
	params.Str("e").Raw(I32Chunk(5).v.data(), 12);
	// The count takes in the four chunks that are skipped as well as the five integers.
	const std::vector<byte> bytes = MetaStream(9, params);

	TSmartPtr<CTestMeta> back = Read(bytes);
	ASSERT_TRUE(back);
	ASSERT_EQ(back->GetParamCount(), 6u);
	const char* names[] = {"bound", "a", "b", "c", "d", "e"};
	for (UI32 i = 0; i < 6; ++i) {
		EXPECT_STREQ(back->GetParamName(i).GetText(), names[i]);
		// The values were chosen to equal the final index: "bound" is still 0, "a" is 1, and so on
		// to "e" with 5.
		EXPECT_EQ(back->GetParamValue(i)->ToInt(), I32(i));
	}

	// The full set knows the fixed-point word: it becomes the real 1.5.
	CObjectFactory full(META_MAGIC, META_VERSION, META_VERSION);
	RegisterAllVariantCreators(full);
	full.Register(&CTestMeta::s_Creator);
	CConstBufferStream in(bytes.data(), UI32(bytes.size()));
	TSmartPtr<CSerializable> p(full.ReadFromStream(&in));
	ASSERT_TRUE(p);
	const CMetaData* pFull = static_cast<const CMetaData*>(p.Get());
	// One more than before: "x4" is now read, while the ZZZZ, MT43 and INTA chunks still make no
	// parameter.
	EXPECT_EQ(pFull->GetParamCount(), 7u);
	ASSERT_NE(pFull->FindConst("x4"), nullptr);
	EXPECT_EQ(pFull->FindConst("x4")->GetType(), META_TYPE_REAL);
	EXPECT_EQ(pFull->GetReal("x4", 0), 1.5f);
}

TEST_F(MetaDataTest, SmallIntegerKindsBecomeThirtyTwoBitParameters) {
	SBytes ui8, si8;
	// Both numbers show a wrong sign treatment: the byte 200 would read as -56 if signed, and -3
	// as 253 if unsigned.
	const byte u = 200;
	const I8 s = -3;
	ui8.Raw(&u, 1);
	si8.Raw(&s, 1);
	SBytes params;
	params.Str("u").Chunk("_UI8", ui8).Str("s").Chunk("_SI8", si8);
	TSmartPtr<CTestMeta> back = Read(MetaStream(2, params));
	ASSERT_TRUE(back);
	EXPECT_EQ(back->Find("u")->GetType(), META_TYPE_UINT);
	EXPECT_EQ(back->GetUInt("u", 0), 200u);
	EXPECT_EQ(back->Find("s")->GetType(), META_TYPE_INT);
	EXPECT_EQ(back->GetInt("s", 0), -3);
}

TEST_F(MetaDataTest, LegacyStreamRealIsFixedPoint) {
	SBytes real;
	// As 16.16 fixed point this is 98304 / 65536 = 1.5; taken as the bits of a float it would be a
	// tiny number close to 0.
	real.U32(0x00018000);
	SBytes params;
	params.Str("r").Chunk("REAL", real);
	SBytes body;
	body.U32(1).Raw(params.v.data(), params.v.size());
	SBytes legacy;
	// The older form starts directly with the magic and version, without the signature and
	// container version that Header puts first. That difference makes the reader take REAL as
	// fixed point.
	legacy.U32(META_MAGIC).U32(META_VERSION).Chunk("TMET", body);
	TSmartPtr<CTestMeta> back = Read(legacy.v);
	ASSERT_TRUE(back);
	EXPECT_EQ(back->GetReal("r", 0), 1.5f);
}

// A parameter list read from a cut stream: a cut in the header or before the
// count gives no object; after the count, the list keeps the parameters that
// were read whole, in order and with their written values, and skips the
// rest (the list's reader answers true, and its owner decides). So the
// outcome only grows with the cut: no object, then a prefix of the
// parameters, then all of them.
TEST_F(MetaDataTest, ShortStreamsGiveNothingOrAWholePrefixOfTheParameters) {
	TSmartPtr<CTestMeta> m(new CTestMeta);
	m->SetString("s", "some text");
	m->SetMatrix33("m", CountingMatrix());
	const std::vector<byte> bytes = Write(m);
	int lastKept = -1; // -1: no object yet
	// The last round cuts nothing off, so the complete stream is tested as well.
	for (size_t cut = 0; cut <= bytes.size(); ++cut) {
		std::vector<byte> part(bytes.begin(), bytes.begin() + cut);
		TSmartPtr<CTestMeta> back = Read(part);
		int kept = -1;
		if (back) {
			kept = 0;
			// "s" was set before "m" and stands first in the stream, so kept counts how far the
			// reading came: 1 for the text, 2 for the matrix as well.
			if (const SMetaValue* pS = back->Find("s")) {
				const String none("none");
				EXPECT_STREQ(back->GetString("s", &none)->GetText(), "some text") << "cut " << cut;
				kept = 1;
				(void)pS;
			}
			if (const SMetaValue* pM = back->Find("m")) {
				EXPECT_EQ(kept, 1) << "cut " << cut << ": a later parameter without the earlier one";
				// This is the matrix's last element, so a matrix missing its final bytes cannot
				// pass as whole.
				EXPECT_EQ(pM->ToMatrix33().m_aValue[8], 8.5f) << "cut " << cut;
				kept = 2;
			}
		}
		EXPECT_GE(kept, lastKept) << "cut " << cut << " keeps less than a shorter cut";
		lastKept = kept;
	}
	EXPECT_EQ(lastKept, 2); // the whole stream reads whole
	// Without a factory nothing is read or written.
	CMemoryStream stream;
	// The writer and the reader get a stream but no context, so neither has a factory to work
	// with.
	CStreamWriter writer;
	writer.SetStream(&stream);
	EXPECT_FALSE(m->WriteParameters(writer));
	CStreamReader reader;
	reader.Begin(&stream, true);
	EXPECT_FALSE(m->ReadParameters(reader, true));
	SMetaValue v;
	EXPECT_FALSE(v.ReadVariant(reader));
	EXPECT_FALSE(v.HasValue());
}

TEST_F(MetaDataTest, ReadParametersWithReplaceOffKeepsValues) {
	SBytes params;
	params.Str("bound").Raw(I32Chunk(9).v.data(), 12).Str("n").Raw(I32Chunk(1).v.data(), 12);
	SBytes body;
	// Holds the count and the pairs alone, as the list reads them without the object around it.
	body.U32(2).Raw(params.v.data(), params.v.size());
	CTestMeta m;
	m.m_uiBound = 3;
	CConstBufferStream in(body.v.data(), UI32(body.v.size()));
	CStreamReader reader;
	reader.SetContext(&factory);
	reader.Begin(&in, true);
	// With replacing off, the streamed 9 is read but not stored, as "bound" already exists, while
	// the new name "n" is still added.
	ASSERT_TRUE(m.ReadParameters(reader, false));
	EXPECT_EQ(m.m_uiBound, 3u);
	EXPECT_EQ(m.GetInt("n", 0), 1);
}
