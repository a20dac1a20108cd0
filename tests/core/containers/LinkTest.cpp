#include "engine/core/containers/Link.h"
#include "engine/core/containers/SmartLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace vorn;

namespace {

struct Item : TDoubleLink<Item> {
	int m_iId;
	explicit Item(int id) : m_iId(id) {}
};

std::vector<int> Ids(TDoubleLinkList<Item>& list) {
	std::vector<int> out;
	TDoubleLinkIterator<Item> it(list);
	while (Item* p = it.Next())
		out.push_back(p->m_iId);
	return out;
}

struct Sound : TSmartDoubleLink<Sound> {
	static int s_nLive;
	int m_iId;
	explicit Sound(int id) : m_iId(id) { ++s_nLive; }
	~Sound() override { --s_nLive; }
};
int Sound::s_nLive = 0;

} // namespace

TEST(DoubleLink, PrependPutsANodeAtTheHead) {
	Item a(1), b(2), c(3);
	TDoubleLinkList<Item> list;
	list.Prepend(&a);
	list.Append(&b);
	list.Prepend(&c);
	EXPECT_EQ(Ids(list), (std::vector<int>{3, 1, 2}));
	// A node already on the list moves to the head.
	list.Prepend(&b);
	EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 1}));
	EXPECT_EQ(list.GetCount(), 3);
	EXPECT_EQ(list.GetLast(), &a);
	EXPECT_EQ(c.GetPrev(), &b);
}

TEST(DoubleLink, AppendMovesANodeBetweenLists) {
	Item a(1), b(2), c(3);
	TDoubleLinkList<Item> l1, l2;
	l1.Append(&a);
	l1.Append(&b);
	l1.Append(&c);
	EXPECT_EQ(Ids(l1), (std::vector<int>{1, 2, 3}));
	l2.Append(&b);
	EXPECT_EQ(b.GetList(), &l2);
	EXPECT_EQ(l1.GetCount(), 2);
	EXPECT_EQ(Ids(l1), (std::vector<int>{1, 3}));
	EXPECT_EQ(a.GetNext(), &c);
	EXPECT_EQ(c.GetPrev(), &a);
	l1.Append(&a);
	EXPECT_EQ(Ids(l1), (std::vector<int>{3, 1}));
	EXPECT_EQ(l1.GetFirst(), &c);
	EXPECT_EQ(l1.GetLast(), &a);
	c.Unlink();
	a.Unlink();
	EXPECT_EQ(l1.GetCount(), 0);
	EXPECT_EQ(l1.GetFirst(), nullptr);
	EXPECT_EQ(l1.GetLast(), nullptr);
	EXPECT_EQ(a.GetList(), nullptr);
}

// Destroying the node the walk is about to visit, and others, while walking.
TEST(DoubleLink, IteratorSurvivesRemovalDuringTheWalk) {
	TDoubleLinkList<Item> list;
	std::vector<std::unique_ptr<Item>> items;
	for (int i = 0; i < 6; ++i) {
		items.push_back(std::make_unique<Item>(i));
		list.Append(items.back().get());
	}
	std::vector<int> seen;
	{
		TDoubleLinkIterator<Item> it(list);
		TDoubleLinkIterator<Item> other(list);
		while (Item* p = it.Next()) {
			seen.push_back(p->m_iId);
			if (p->m_iId == 1)
				items[2].reset(); // the next node of both iterators
			if (p->m_iId == 3) {
				items[5].reset();
				items[3].reset(); // the current node
			}
		}
		EXPECT_EQ(other.Next()->m_iId, 0);
		EXPECT_EQ(other.Next()->m_iId, 1);
		EXPECT_EQ(other.Next()->m_iId, 4);
	}
	EXPECT_EQ(seen, (std::vector<int>{0, 1, 3, 4}));
	EXPECT_EQ(list.GetCount(), 3);
	// The finished iterators left the list: unlinking must not touch them.
	items[0].reset();
	EXPECT_EQ(list.GetFirst()->m_iId, 1);
}

TEST(DoubleLink, NodesOutliveTheirList) {
	Item a(1);
	{
		TDoubleLinkList<Item> list;
		list.Append(&a);
	}
	EXPECT_EQ(a.GetList(), nullptr);
}

TEST(SimpleLink, ChainsThroughNext) {
	struct Member : TSimpleLink<Member> {};
	Member a, b;
	EXPECT_EQ(a.GetNext(), nullptr);
	a.SetNext(&b);
	EXPECT_EQ(a.GetNext(), &b);
}

TEST(SmartDoubleLink, ListAndNeighboursHoldCountedReferences) {
	Sound::s_nLive = 0;
	{
		TSmartDoubleLinkList<Sound> list;
		TSmartPtr<Sound> a(new Sound(1)), b(new Sound(2)), c(new Sound(3));
		list.Append(a);
		list.Append(b);
		list.Append(c);
		// b: held by us, by a's next and by c's previous.
		EXPECT_EQ(b->GetRefCount(), 3u);
		// a: us, the list's first, b's previous.
		EXPECT_EQ(a->GetRefCount(), 3u);
		b->Unlink();
		EXPECT_EQ(b->GetRefCount(), 1u);
		EXPECT_EQ(a->GetNext(), c.Get());
		EXPECT_EQ(c->GetPrev(), a.Get());
		EXPECT_EQ(b->GetNext(), nullptr);
		a.Release();
		b.Release();
		EXPECT_EQ(Sound::s_nLive, 2);
		// The list is now a's only holder: unlinking it destroys it.
		list.GetFirst()->Unlink();
		EXPECT_EQ(Sound::s_nLive, 1);
		EXPECT_EQ(list.GetFirst(), c.Get());
		EXPECT_EQ(list.GetLast(), c.Get());
		c.Release();
		EXPECT_EQ(Sound::s_nLive, 1);
	}
	EXPECT_EQ(Sound::s_nLive, 0);
}

TEST(SmartDoubleLink, PushFrontRemoveAndClearKeepTheCount) {
	Sound::s_nLive = 0;
	TSmartDoubleLinkList<Sound> playing, stopping;
	TSmartPtr<Sound> a(new Sound(1)), b(new Sound(2));
	playing.PushFront(a);
	playing.PushFront(b);
	EXPECT_EQ(playing.GetFirst(), b.Get());
	EXPECT_EQ(playing.GetLast(), a.Get());
	EXPECT_EQ(playing.GetCount(), 2u);
	// Pushing onto another list leaves the first.
	stopping.PushFront(b);
	EXPECT_EQ(playing.GetCount(), 1u);
	EXPECT_EQ(stopping.GetCount(), 1u);
	EXPECT_EQ(b->GetList(), &stopping);
	// Remove ignores a node of another list.
	playing.Remove(b);
	EXPECT_EQ(stopping.GetCount(), 1u);
	stopping.Remove(b);
	EXPECT_EQ(stopping.GetCount(), 0u);
	EXPECT_EQ(stopping.GetFirst(), nullptr);
	a.Release();
	b.Release();
	EXPECT_EQ(Sound::s_nLive, 1);
	playing.Clear();
	EXPECT_EQ(playing.GetCount(), 0u);
	EXPECT_EQ(Sound::s_nLive, 0);
}
