/*
 * Tests the map from its hash policies up to whole entries. A key is reduced to a bucket, the
 * bucket's chain is searched newest first, and the entries themselves live in one link array whose
 * freed slots are reused before it grows. Several tests read the map's slot counters and links
 * directly, so they depend on that storage layout as well as on lookup results.
 */
#include "engine/core/containers/Map.h"
#include "engine/core/text/String.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace vorn;

namespace {

// A text key with the two accessors the hash and compare policies use.
struct TextKey {
	// Borrowed, not copied: the text must outlive every key that points to it.
	const char* m_pText;
	int m_nLength;
	explicit TextKey(const char* p) : m_pText(p), m_nLength(int(std::strlen(p))) {}
	const char* GetText() const { return m_pText; }
	int GetLength() const { return m_nLength; }
};

// Lists the values in the order of the map's own iteration, which follows the link slots and not
// the keys.
template <typename Map> std::vector<int> Values(const Map& m) {
	std::vector<int> out;
	for (const auto& link : m)
		out.push_back(link.m_Value);
	return out;
}

} // namespace

TEST(MapHash, NumberKeysFoldToTheirBucket) {
	EXPECT_EQ(TStdHash<8>::Bucket(FourCC("DBNO")), 0x35u);
	EXPECT_EQ(TStdHash<8>::Bucket(0u), 0u);
	// Masking alone would leave 0x40; the fold mixes higher bits into the low ones.
	EXPECT_EQ(TStdHash<8>::Bucket(0x40u), 0x41u);
}

TEST(MapHash, TextKeysUseDjb2WithSignedBytes) {
	const char a[] = "a";
	EXPECT_EQ(HashDjb2(a, 1), 5381u * 33u + 97u);
	// The unfolded hash is 177670, whose low byte is 0x06; folding turns it into 0xF5.
	EXPECT_EQ(TStdHash<8>::Bucket(TextKey("a")), 0xF5u);
	// Bytes from 0x80 up count as negative whatever char's signedness.
	const unsigned char high[] = {0xE9};
	// 0xE9 read as a signed byte is 233 - 256 = -23.
	EXPECT_EQ(HashDjb2(high, 1), 5381u * 33u - 23u);
	const char empty[] = "";
	for (UI32 bucket : {TStdHash<8>::Bucket(TextKey(empty)), TStdHashString<6>::Bucket(TextKey(empty)),
						TStdHashString<7>::Bucket(TextKey(empty))})
		EXPECT_EQ(bucket, 0u);
}

TEST(MapHash, StringPolicyMixesTwoSlicesOfTheFoldedHash) {
	const UI32 h = HashFold(5381u * 33u + 97u);
	// With the low byte 0xF5 from the test above, this is 0x35 ^ 0x0D = 0x38, bucket 56. The
	// second slice is narrower than the first, so the result stays within the table.
	EXPECT_EQ(TStdHashString<6>::Bucket(TextKey("a")), (h & 0x3F) ^ ((h >> 2) & 0x0F));
	EXPECT_EQ(TStdHashString<7>::Bucket(TextKey("a")), (h & 0x7F) ^ ((h >> 1) & 0x3F));
	EXPECT_LT(TStdHashString<6>::Bucket(TextKey("object_factory")), 64u);
}

TEST(MapHash, IgnoreCasePolicyFoldsUpperCaseOnly) {
	EXPECT_EQ((TStdHash<8, true>::Bucket(TextKey("CDBNode"))), (TStdHash<8>::Bucket(TextKey("cdbnode"))));
	EXPECT_TRUE(TValueCompareIgnoreCase<TextKey>::Equals(TextKey("Node"), TextKey("nODE")));
	EXPECT_FALSE(TValueCompareIgnoreCase<TextKey>::Equals(TextKey("Node"), TextKey("Nodes")));
	// These bytes differ by 0x20 just as ASCII letter cases do, yet they stay distinct: only A to
	// Z are folded.
	EXPECT_FALSE(TValueCompareIgnoreCase<TextKey>::Equals(TextKey("\xC9"), TextKey("\xE9")));
}

TEST(Map, DuplicateKeysAreFoundNewestFirst) {
	TMap<UI32, int> m;
	EXPECT_EQ(m.Find(7, -1), -1);
	ASSERT_TRUE(m.Insert(7, 1));
	ASSERT_TRUE(m.Insert(7, 2));
	EXPECT_EQ(m.Find(7, -1), 2);
	// Removal needs both key and value to match, so the older entry under the same key stays.
	EXPECT_EQ(m.Remove(7, 2), 1u);
	EXPECT_EQ(m.Find(7, -1), 1);
	EXPECT_EQ(m.Remove(7, 2), 0u);
	EXPECT_EQ(m.GetCount(), 1u);
}

TEST(Map, RemoveAllTakesEveryMatchingEntryOfTheChain) {
	TMap<UI32, int> m;
	// 0x100 folds to 0x104, so both keys share bucket 4.
	const UI32 k1 = 0x100, k2 = 0x4;
	ASSERT_EQ(TStdHash<8>::Bucket(k1), TStdHash<8>::Bucket(k2));
	m.Insert(k1, 5);
	m.Insert(k2, 5);
	m.Insert(k1, 5);
	m.Insert(k1, 6);
	// Both entries of k1 with value 5 go; k2's 5 in the same chain and k1's 6 remain.
	EXPECT_EQ(m.Remove(k1, 5, true), 2u);
	EXPECT_EQ(m.Find(k1, -1), 6);
	EXPECT_EQ(m.Find(k2, -1), 5);
	EXPECT_EQ(m.GetCount(), 2u);
}

TEST(Map, FreedLinksAreReusedLastFreedFirst) {
	TMap<UI32, int> m;
	for (int i = 0; i < 5; ++i)
		m.Insert(UI32(i), i);
	m.Remove(1, 1);
	m.Remove(3, 3);
	EXPECT_EQ(Values(m), (std::vector<int>{0, 2, 4}));
	// Slot 3 was freed last and takes 10; slot 1 then takes 11.
	m.Insert(10, 10);
	m.Insert(11, 11);
	EXPECT_EQ(m.m_nUsed, 5u);
	EXPECT_EQ(Values(m), (std::vector<int>{0, 11, 2, 10, 4}));
	EXPECT_EQ(m.Find(10, -1), 10);
	EXPECT_EQ(m.Find(11, -1), 11);
}

TEST(Map, LinkArrayStartsAt256AndGrowsBy64) {
	TMap<UI32, int> m;
	EXPECT_EQ(m.m_nAllocated, 256u);
	for (UI32 i = 0; i < 256; ++i)
		ASSERT_TRUE(m.Insert(i * 7, int(i)));
	EXPECT_EQ(m.m_nAllocated, 256u);
	ASSERT_TRUE(m.Insert(5000, 5000));
	EXPECT_EQ(m.m_nAllocated, 320u);
	EXPECT_EQ(m.GetCount(), 257u);
	for (UI32 i = 0; i < 256; ++i)
		ASSERT_EQ(m.Find(i * 7, -1), int(i));
	// Freed links come back before the array grows again.
	m.Remove(0, 0);
	// 256 live entries plus 64 fill the 320 slots exactly. Without the freed slot the last
	// insertion would need another step.
	for (UI32 i = 0; i < 64; ++i)
		m.Insert(9000 + i, 1);
	EXPECT_EQ(m.m_nAllocated, 320u);
}

TEST(Map, TextKeysCompareByContent) {
	TMap<TextKey, int, TStdHashString<6>> m;
	// Same text at another address, so a comparison of pointers would miss the entry.
	char buffer[] = "console";
	m.Insert(TextKey("console"), 1);
	m.Insert(TextKey("consolE"), 2);
	EXPECT_EQ(m.Find(TextKey(buffer), 0), 1);
	EXPECT_EQ(m.Find(TextKey("cons"), 0), 0);
	EXPECT_EQ(m.Remove(TextKey(buffer), 1), 1u);
	EXPECT_EQ(m.Find(TextKey("console"), 0), 0);
}

TEST(Map, DestroysLiveEntriesOnce) {
	static int s_nLive = 0;
	struct Counted {
		int m_iValue = 0;
		Counted(int v = 0) : m_iValue(v) { ++s_nLive; }
		Counted(const Counted& o) : m_iValue(o.m_iValue) { ++s_nLive; }
		~Counted() { --s_nLive; }
		bool operator==(const Counted& o) const { return m_iValue == o.m_iValue; }
	};
	{
		TMap<UI32, Counted> m;
		for (UI32 i = 0; i < 300; ++i)
			m.Insert(i, Counted(int(i)));
		m.Remove(3, Counted(3));
		// 300 less the removed one: slots without an entry hold no constructed value.
		EXPECT_EQ(s_nLive, 299);
		// A value taken from the map itself at the growth point.
		for (UI32 i = 300; i < 321; ++i)
			m.Insert(i, Counted(0));
		// The 21 insertions above reuse the freed slot and fill the rest, so the next one must
		// grow the array.
		ASSERT_EQ(m.m_nUsed, m.m_nAllocated);
		// Refers into the link array that the insertion replaces; the value has to be copied
		// before the old storage is released.
		const Counted& own = m.m_pLinks[5].m_Value;
		ASSERT_TRUE(m.Insert(999, own));
		EXPECT_EQ(m.Find(999).m_iValue, 5);
	}
	EXPECT_EQ(s_nLive, 0);
}

TEST(Map, StringKeysHashAndCompareByText) {
	EXPECT_EQ(TStdHash<8>::Bucket(String("a")), 0xF5u);
	EXPECT_EQ(TStdHash<8>::Bucket(String()), 0u);
	EXPECT_EQ(TStdHashString<6>::Bucket(String("")), 0u);
	TMap<String, int> m;
	const String longKey("a key long enough to live in a heap block");
	m.Insert(longKey, 1);
	m.Insert(String("Node"), 2);
	// This key is built separately from longKey, so the match rests on the text.
	EXPECT_EQ(m.Find(String("a key long enough to live in a heap block"), 0), 1);
	EXPECT_EQ(m.Find(String("node"), 0), 0);
	EXPECT_EQ(m.Find(String("Node"), 0), 2);
	EXPECT_EQ(m.Remove(String("Node"), 2), 1u);
	EXPECT_EQ(m.GetCount(), 1u);
}
