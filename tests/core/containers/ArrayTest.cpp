/*
 * Checks the array's growth, insertion, removal, search and assignment, including how often
 * elements are built and destroyed. Two helper element types make lifetime mistakes visible: one
 * counts its live instances, the other owns a heap block. Capacity is checked beside the count
 * because growth goes in fixed steps, removal keeps the storage and assignment sizes it anew.
 */
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

#include <gtest/gtest.h>

using namespace vorn;

namespace {

// Counts live copies so that leaks and double destruction show.
struct Counted {
	static int s_nLive;
	int m_iValue;
	explicit Counted(int v = 0) : m_iValue(v) { ++s_nLive; }
	Counted(const Counted& o) : m_iValue(o.m_iValue) { ++s_nLive; }
	// No object is created or destroyed here, so the live count stays as it is.
	Counted& operator=(const Counted& o) {
		m_iValue = o.m_iValue;
		return *this;
	}
	~Counted() { --s_nLive; }
	bool operator==(const Counted& o) const { return m_iValue == o.m_iValue; }
};
int Counted::s_nLive = 0;

// Owns a heap block, so a copy made from freed storage shows under ASan.
struct Boxed {
	int* m_pValue;
	explicit Boxed(int v) : m_pValue(new int(v)) {}
	Boxed(const Boxed& o) : m_pValue(new int(*o.m_pValue)) {}
	// Deleted, so the Add and Insert used with this type cannot rely on element assignment.
	Boxed& operator=(const Boxed&) = delete;
	~Boxed() { delete m_pValue; }
	bool operator==(const Boxed& o) const { return *m_pValue == *o.m_pValue; }
};

} // namespace

TEST(Array, GrowsByStepFromNoStorage) {
	TArray<int> a;
	EXPECT_EQ(a.GetCapacity(), 0u);
	EXPECT_EQ(a.GetData(), nullptr);
	const struct {
		int adds;
		UI32 capacity;
	} cases[] = {{1, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 24}};
	// Additions carry over from row to row; the ninth and the seventeenth each add a step of 8.
	int added = 0;
	for (const auto& c : cases) {
		while (added < c.adds)
			ASSERT_NE(a.Add(added++), nullptr);
		EXPECT_EQ(a.GetCapacity(), c.capacity) << "after " << c.adds << " additions";
	}
	for (int i = 0; i < added; ++i)
		EXPECT_EQ(a[UI32(i)], i);
}

TEST(Array, InitialCapacityIsAllocatedAtOnceAndGrowsByItsStep) {
	TArray<UI32, 1024, 1024> a;
	EXPECT_EQ(a.GetCapacity(), 1024u);
	for (UI32 i = 0; i < 1025; ++i)
		a.Add(i);
	EXPECT_EQ(a.GetCapacity(), 2048u);
}

TEST(Array, InsertClipsIndexAndShiftsUp) {
	TArray<int> a;
	a.Add(1);
	a.Add(3);
	EXPECT_EQ(*a.Insert(1, 2), 2);
	EXPECT_EQ(*a.Insert(0, 0), 0);
	// Index 100 is clipped to the count, 4, which makes this an append.
	EXPECT_EQ(*a.Insert(100, 4), 4);
	ASSERT_EQ(a.GetCount(), 5u);
	for (UI32 i = 0; i < 5; ++i)
		EXPECT_EQ(a[i], int(i));
}

// Adding an element of the array itself when the storage must grow: the copy
// has to be made before the old storage goes away.
TEST(Array, AddingOwnElementAtGrowthBoundaryCopiesFirst) {
	TArray<Boxed> a;
	for (int i = 0; i < 8; ++i)
		a.Add(Boxed(i));
	ASSERT_EQ(a.GetCapacity(), 8u);
	ASSERT_NE(a.Add(a[0]), nullptr);
	EXPECT_EQ(a.GetCapacity(), 16u);
	EXPECT_EQ(*a[8].m_pValue, 0);
	// Without growth the shift moves the source too.
	ASSERT_NE(a.Insert(0, a[3]), nullptr);
	// After the shift slot 3 holds the old element 2, so a reference read too late would give 2
	// here instead of 3.
	EXPECT_EQ(*a[0].m_pValue, 3);
	EXPECT_EQ(*a[4].m_pValue, 3);
	EXPECT_EQ(*a[1].m_pValue, 0);
}

TEST(Array, RemoveAtClipsAndDestroysEachRemovedElement) {
	Counted::s_nLive = 0;
	{
		TArray<Counted> a;
		for (int i = 0; i < 5; ++i)
			a.Add(Counted(i));
		// The temporaries are gone after each Add; only the array's copies count.
		EXPECT_EQ(Counted::s_nLive, 5);
		// Only two elements remain from index 3, so 10 is clipped to 2.
		a.RemoveAt(3, 10);
		EXPECT_EQ(a.GetCount(), 3u);
		EXPECT_EQ(Counted::s_nLive, 3);
		a.RemoveAt(1);
		ASSERT_EQ(a.GetCount(), 2u);
		EXPECT_EQ(a[0].m_iValue, 0);
		EXPECT_EQ(a[1].m_iValue, 2);
		// A start at the end and a count of zero both remove nothing.
		a.RemoveAt(2, 1);
		a.RemoveAt(0, 0);
		EXPECT_EQ(a.GetCount(), 2u);
		EXPECT_EQ(a.GetCapacity(), 8u);
	}
	EXPECT_EQ(Counted::s_nLive, 0);
}

TEST(Array, FindGivesFirstMatchOrNotFound) {
	TArray<int> a;
	EXPECT_EQ(a.Find(1), 0xFFFFFFFFu);
	for (int v : {5, 7, 5})
		a.Add(v);
	EXPECT_EQ(a.Find(5), 0u);
	EXPECT_EQ(a.Find(7), 1u);
	EXPECT_EQ(a.Find(8), TArray<int>::NOT_FOUND);
}

TEST(Array, AssignmentAllocatesExactlyTheSourceCount) {
	Counted::s_nLive = 0;
	{
		TArray<Counted> a, b;
		for (int i = 0; i < 3; ++i)
			a.Add(Counted(i));
		for (int i = 0; i < 9; ++i)
			b.Add(Counted(10 + i));
		b = a;
		EXPECT_EQ(b.GetCount(), 3u);
		// An exact fit, not the step of 8 that Add would allocate.
		EXPECT_EQ(b.GetCapacity(), 3u);
		EXPECT_EQ(b[2].m_iValue, 2);
		// Three in each array: the nine old elements of b were destroyed.
		EXPECT_EQ(Counted::s_nLive, 6);
		// Self-assignment must not free the elements before copying them.
		b = b;
		EXPECT_EQ(b.GetCount(), 3u);
		TArray<Counted> empty;
		b = empty;
		EXPECT_EQ(b.GetCount(), 0u);
		EXPECT_EQ(b.GetCapacity(), 0u);
		EXPECT_EQ(b.GetData(), nullptr);
		TArray<Counted> c(a);
		EXPECT_EQ(c.GetCount(), 3u);
		// Clearing b took three away and the copy c added three.
		EXPECT_EQ(Counted::s_nLive, 6);
	}
	EXPECT_EQ(Counted::s_nLive, 0);
}

TEST(Array, StringsMoveByBytesAndCompareByText) {
	TArray<String> a;
	for (int i = 0; i < 8; ++i)
		a.Add(String("a text long enough to live in a shared heap block"));
	a[0] = String("first element, also long enough for a heap block");
	ASSERT_NE(a.Add(a[0]), nullptr);
	EXPECT_EQ(a.GetCapacity(), 16u);
	EXPECT_TRUE(a[8].Equals(a[0], false));
	EXPECT_EQ(a.Find(String("first element, also long enough for a heap block")), 0u);
	EXPECT_EQ(a.Find(String("First element, also long enough for a heap block")), TArray<String>::NOT_FOUND);
	// Slots 0 to 3 go, so the copy at index 8 moves down to 4, now the first match.
	a.RemoveAt(0, 4);
	EXPECT_EQ(a.Find(String("first element, also long enough for a heap block")), 4u);
}
