#include "engine/core/object/Object.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>

using namespace vorn;

namespace {

// Counts its own destructions so tests can see exactly when an object dies.
class CProbe : public CRefObject {
public:
	explicit CProbe(int* pDeaths) : m_pDeaths(pDeaths) {}
	~CProbe() override { ++*m_pDeaths; }
	TSmartPtr<CProbe> m_pNext;

private:
	int* m_pDeaths;
};

class CTestBase : public CRefObject {
	VORN_DECLARE_CLASS();
};
class CTestDerived : public CTestBase {
	VORN_DECLARE_CLASS();
};
class CTestOther : public IObject {
	VORN_DECLARE_CLASS();
};
VORN_DEFINE_CLASS(CTestBase, IObject);
VORN_DEFINE_CLASS(CTestDerived, CTestBase);
VORN_DEFINE_CLASS(CTestOther, IObject);

} // namespace

TEST(Object, ClassDescriptorsFormOneTree) {
	CTestDerived derived;
	CProbe* pPlain = nullptr;
	int deaths = 0;
	CProbe plain(&deaths);
	pPlain = &plain;

	EXPECT_STREQ(IObject::s_ClassDesc.pszName, "vorn::IObject");
	EXPECT_EQ(IObject::s_ClassDesc.pParent, nullptr);
	// A class without a descriptor of its own reports its base's.
	EXPECT_EQ(pPlain->GetClassDesc(), &IObject::s_ClassDesc);
	EXPECT_STREQ(derived.GetClassDesc()->pszName, "CTestDerived");
	EXPECT_EQ(CTestBase::s_ClassDesc.pParent, &IObject::s_ClassDesc);

	EXPECT_TRUE(IsKindOf(&derived, &CTestDerived::s_ClassDesc));
	EXPECT_TRUE(IsKindOf(&derived, &CTestBase::s_ClassDesc));
	EXPECT_TRUE(IsKindOf(&derived, &IObject::s_ClassDesc));
	EXPECT_FALSE(IsKindOf(&derived, &CTestOther::s_ClassDesc));
	EXPECT_FALSE(IsKindOf(pPlain, &CTestBase::s_ClassDesc));
	EXPECT_FALSE(IsKindOf(nullptr, &IObject::s_ClassDesc));
}

TEST(Object, FirstHolderTakesTheFirstReference) {
	int deaths = 0;
	CProbe* p = new CProbe(&deaths);
	EXPECT_EQ(p->GetRefCount(), 0u);
	p->Release(); // nobody holds it yet: stays alive
	EXPECT_EQ(deaths, 0);
	EXPECT_EQ(p->GetRefCount(), 0u);
	{
		TSmartPtr<CProbe> a(p);
		EXPECT_EQ(p->GetRefCount(), 1u);
		TSmartPtr<CProbe> b = a;
		EXPECT_EQ(p->GetRefCount(), 2u);
		b = p; // same pointee: no change
		EXPECT_EQ(p->GetRefCount(), 2u);
		b.Release();
		EXPECT_EQ(b.Get(), nullptr);
		EXPECT_EQ(deaths, 0);
	}
	EXPECT_EQ(deaths, 1);

	TSmartPtr<CProbe> made = MakeRef<CProbe>(&deaths);
	EXPECT_EQ(made->GetRefCount(), 1u);
	made = nullptr;
	EXPECT_EQ(deaths, 2);
}

TEST(Object, CopyOfAnObjectStartsUnheld) {
	int deaths = 0;
	TSmartPtr<CProbe> a = MakeRef<CProbe>(&deaths);
	a->GetProxy();
	CProbe copy(*a);
	EXPECT_EQ(copy.GetRefCount(), 0u);
	CProxyObject* pOwn = copy.GetProxy();
	EXPECT_NE(pOwn, a->GetProxy());
}

// The old pointee holds the only reference to the new one: walking a chain
// must reference the next node before it lets go of the current one.
TEST(Object, AssigningFromThePointeesOwnMemberIsSafe) {
	int deaths = 0;
	TSmartPtr<CProbe> p = MakeRef<CProbe>(&deaths);
	p->m_pNext = new CProbe(&deaths);
	p->m_pNext->m_pNext = new CProbe(&deaths);
	CProbe* pThird = p->m_pNext->m_pNext;

	p = p->m_pNext;
	EXPECT_EQ(deaths, 1);
	EXPECT_EQ(p->GetRefCount(), 1u);
	p = p->m_pNext;
	EXPECT_EQ(deaths, 2);
	EXPECT_EQ(p.Get(), pThird);
	EXPECT_EQ(p->GetRefCount(), 1u);
	p = p->m_pNext; // null
	EXPECT_EQ(deaths, 3);
}

TEST(Object, WeakLinksShareOneRecordAndOutliveTheObject) {
	int deaths = 0;
	TSmartPtr<CProbe> p = MakeRef<CProbe>(&deaths);
	CProbe* pRaw = p;
	TWeakRef<CProbe> w1, w2;
	w1.Set(pRaw);
	w2.Set(pRaw);
	CProxyObject* pRecord = w1.GetProxy();
	ASSERT_NE(pRecord, nullptr);
	EXPECT_EQ(w2.GetProxy(), pRecord);
	EXPECT_EQ(pRecord->m_uiCount, 3u); // the object and both links
	EXPECT_EQ(pRaw->GetProxy(), pRecord);
	EXPECT_EQ(pRecord->m_uiCount, 3u);
	w1.Set(pRaw); // already its object: no change
	EXPECT_EQ(pRecord->m_uiCount, 3u);
	EXPECT_EQ(w1.Get(), pRaw);

	const UI32 usedWithRecord = GetWeakRecordStats().uiUsed;
	p = nullptr;
	EXPECT_EQ(deaths, 1);
	EXPECT_EQ(w1.Get(), nullptr);
	EXPECT_EQ(w2.Get(), nullptr);
	EXPECT_EQ(pRecord->m_uiCount, 2u);
	w1.Reset();
	EXPECT_EQ(pRecord->m_uiCount, 1u); // still held by w2
	EXPECT_EQ(GetWeakRecordStats().uiUsed, usedWithRecord);
	w2.Reset();
	EXPECT_EQ(GetWeakRecordStats().uiUsed, usedWithRecord - 1);
}

TEST(Object, WeakLinkCopiesAndReassignment) {
	int deaths = 0;
	TSmartPtr<CProbe> a = MakeRef<CProbe>(&deaths);
	TSmartPtr<CProbe> b = MakeRef<CProbe>(&deaths);
	TWeakRef<CProbe> w(a.Get());
	TWeakRef<CProbe> copy(w);
	EXPECT_EQ(a->GetProxy()->m_uiCount, 3u);
	copy = b.Get();
	EXPECT_EQ(a->GetProxy()->m_uiCount, 2u);
	EXPECT_EQ(b->GetProxy()->m_uiCount, 2u);
	EXPECT_EQ(copy.Get(), b.Get());
	copy = w;
	EXPECT_EQ(copy.Get(), a.Get());
	EXPECT_EQ(b->GetProxy()->m_uiCount, 1u);
	copy.Set(nullptr);
	EXPECT_EQ(copy.Get(), nullptr);
	EXPECT_EQ(a->GetProxy()->m_uiCount, 2u);
}

TEST(Object, WeakStoreOverflowsToTheHeap) {
	int deaths = 0;
	std::vector<TSmartPtr<CProbe>> objects;
	objects.push_back(MakeRef<CProbe>(&deaths));
	objects.back()->GetProxy(); // the store exists from here on
	const SWeakRecordStats start = GetWeakRecordStats();
	ASSERT_EQ(start.uiCapacity, 1024u);

	// Fill every pool record that is still free.
	while (GetWeakRecordStats().uiUsed < start.uiCapacity) {
		objects.push_back(MakeRef<CProbe>(&deaths));
		objects.back()->GetProxy();
	}
	const SWeakRecordStats full = GetWeakRecordStats();

	// The next live record comes from the heap and leaves the pool's count alone.
	TSmartPtr<CProbe> overflow = MakeRef<CProbe>(&deaths);
	overflow->GetProxy();
	EXPECT_EQ(GetWeakRecordStats().uiUsed, full.uiUsed);
	EXPECT_EQ(GetWeakRecordStats().uiHeap, full.uiHeap + 1);
	overflow = nullptr;
	EXPECT_EQ(GetWeakRecordStats().uiUsed, full.uiUsed);
	EXPECT_EQ(GetWeakRecordStats().uiHeap, full.uiHeap);

	// A pool record given back lowers the count and is the next one handed out.
	CProxyObject* pFreed = objects[5]->GetProxy();
	objects[5] = nullptr;
	EXPECT_EQ(GetWeakRecordStats().uiUsed, full.uiUsed - 1);
	TSmartPtr<CProbe> next = MakeRef<CProbe>(&deaths);
	EXPECT_EQ(next->GetProxy(), pFreed);
	EXPECT_EQ(GetWeakRecordStats().uiUsed, full.uiUsed);
}

// Releasing the store while weak links still live (as statics that die after
// the platform) must keep their records valid; the block goes with the last.
// Runs in a child process because the store stays released afterwards.
TEST(ObjectDeathTest, ReleasingTheStoreWaitsForLiveRecords) {
	EXPECT_EXIT(
		{
			bool ok = true;
			int deaths = 0;
			TSmartPtr<CProbe> p = MakeRef<CProbe>(&deaths);
			TWeakRef<CProbe> w(p.Get());
			ok &= GetWeakRecordStats().uiCapacity == 1024u;
			ReleaseWeakRecordStore();
			ok &= GetWeakRecordStats().uiCapacity == 1024u;
			ok &= w.Get() == p.Get();
			// Records taken meanwhile come from the heap.
			TSmartPtr<CProbe> late = MakeRef<CProbe>(&deaths);
			TWeakRef<CProbe> wLate(late.Get());
			ok &= GetWeakRecordStats().uiHeap == 1u;
			p = nullptr;
			ok &= w.Get() == nullptr;
			w.Reset(); // the last pool record: now the block goes
			ok &= GetWeakRecordStats().uiCapacity == 0u;
			ok &= GetWeakRecordStats().uiUsed == 0u;
			ok &= wLate.Get() == late.Get();
			wLate.Reset();
			late = nullptr;
			ok &= GetWeakRecordStats().uiHeap == 0u;
			std::exit(ok ? 0 : 1);
		},
		::testing::ExitedWithCode(0), "");
}
