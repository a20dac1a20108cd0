#include "engine/core/object/Object.h"

#include "engine/core/object/Memory.h"

namespace vorn {

const SClassDesc IObject::s_ClassDesc = {"vorn::IObject", nullptr};

bool IsKindOf(const IObject* pObject, const SClassDesc* pDesc) {
	return pObject && IsClassKindOf(pObject->GetClassDesc(), pDesc);
}

namespace {

constexpr UI32 kWeakBlockRecords = 1024;

// A free slot of the block links to the next free one through its first word.
union UWeakSlot {
	CProxyObject record;
	UWeakSlot* pNextFree;
};

// Plain data with constant initialisation, so it stays valid while other
// statics die in any order.
struct SWeakStore {
	UWeakSlot* pFree;
	UI32 uiUsed;
	UI32 uiCapacity;
	UWeakSlot* pBlock;
	UI32 uiHeap;
	bool bInitialised;
	bool bReleasePending;
};
SWeakStore s_store = {nullptr, 0, 0, nullptr, 0, false, false};

void FreeBlock() {
	MemFree(s_store.pBlock);
	s_store.pBlock = nullptr;
	s_store.pFree = nullptr;
	s_store.uiUsed = 0;
	s_store.uiCapacity = 0;
	s_store.bReleasePending = false;
}

void InitStore() {
	FreeBlock();
	s_store.bInitialised = true;
	UWeakSlot* pBlock = static_cast<UWeakSlot*>(MemRealloc(nullptr, sizeof(UWeakSlot) * kWeakBlockRecords));
	if (!pBlock)
		return; // every record comes from the heap
	for (UI32 i = 0; i + 1 < kWeakBlockRecords; ++i)
		pBlock[i].pNextFree = &pBlock[i + 1];
	pBlock[kWeakBlockRecords - 1].pNextFree = nullptr;
	s_store.pBlock = pBlock;
	s_store.pFree = pBlock;
	s_store.uiCapacity = kWeakBlockRecords;
}

bool InBlock(const CProxyObject* p) {
	if (!s_store.pBlock)
		return false;
	const UWeakSlot* pSlot = reinterpret_cast<const UWeakSlot*>(p);
	return pSlot >= s_store.pBlock && pSlot < s_store.pBlock + s_store.uiCapacity;
}

CProxyObject* TakeRecord() {
	if (!s_store.bInitialised)
		InitStore();
	if (s_store.pFree && !s_store.bReleasePending) {
		UWeakSlot* pSlot = s_store.pFree;
		s_store.pFree = pSlot->pNextFree;
		pSlot->record.m_uiCount = 0;
		pSlot->record.m_pObject = nullptr;
		++s_store.uiUsed;
		return &pSlot->record;
	}
	CProxyObject* p = new CProxyObject;
	p->m_uiCount = 0;
	p->m_pObject = nullptr;
	++s_store.uiHeap;
	return p;
}

void GiveBack(CProxyObject* p) {
	if (!InBlock(p)) {
		--s_store.uiHeap;
		delete p;
		return;
	}
	--s_store.uiUsed;
	UWeakSlot* pSlot = reinterpret_cast<UWeakSlot*>(p);
	pSlot->pNextFree = s_store.pFree;
	s_store.pFree = pSlot;
	if (s_store.bReleasePending && s_store.uiUsed == 0)
		FreeBlock();
}

// At exit the block goes the same way as through ReleaseWeakRecordStore.
struct SWeakStoreReaper {
	~SWeakStoreReaper() { ReleaseWeakRecordStore(); }
} s_reaper;

} // namespace

UI32 CProxyObject::Release() {
	if (!s_store.bInitialised)
		InitStore();
	if (m_uiCount > 0)
		--m_uiCount;
	if (m_uiCount > 0)
		return m_uiCount;
	if (m_pObject)
		m_pObject->m_pProxy = nullptr;
	GiveBack(this);
	return 0;
}

CRefObject::~CRefObject() {
	if (m_pProxy) {
		CProxyObject* p = m_pProxy;
		p->m_pObject = nullptr;
		m_pProxy = nullptr;
		p->Release();
	}
}

CProxyObject* CRefObject::GetProxy() {
	if (m_pProxy)
		return m_pProxy;
	CProxyObject* p = TakeRecord();
	p->m_pObject = this;
	p->m_uiCount = 1;
	m_pProxy = p;
	return p;
}

SWeakRecordStats GetWeakRecordStats() {
	SWeakRecordStats stats;
	stats.uiUsed = s_store.uiUsed;
	stats.uiCapacity = s_store.uiCapacity;
	stats.uiHeap = s_store.uiHeap;
	return stats;
}

void ReleaseWeakRecordStore() {
	// Weak links that outlive this call (statics destroyed later) still point
	// into the block, so it may only go once none of its records is in use.
	if (s_store.uiUsed == 0)
		FreeBlock();
	else
		s_store.bReleasePending = true;
}

} // namespace vorn
