/*
 * SmartLink.h: intrusive double-linked lists of counted objects (sounds).
 * A class derives from TSmartDoubleLink<itself>; the list holds counted
 * references to its first and last node and each node to its neighbours, so
 * a node lives at least as long as it is linked. Unlinking the last holder's
 * node destroys it. Main thread only.
 */
#pragma once

#include "engine/core/object/Object.h"

namespace vorn {

template <class T> class TSmartDoubleLinkList;

template <class T> class TSmartDoubleLink : public CRefObject {
public:
	TSmartDoubleLink() : m_pList(nullptr) {}
	TSmartDoubleLink(const TSmartDoubleLink&) = delete;
	TSmartDoubleLink& operator=(const TSmartDoubleLink&) = delete;
	~TSmartDoubleLink() override {
		UnlinkNeighbours();
		m_pPrev.Release();
		m_pNext.Release();
	}

	// Leaves the list; when the list was the node's last holder, the node is
	// destroyed on return.
	void Unlink() {
		if (!m_pList)
			return;
		TSmartPtr<TSmartDoubleLink> keep(this);
		UnlinkNeighbours();
	}

	TSmartDoubleLinkList<T>* GetList() const { return m_pList; }
	T* GetPrev() const { return AsNode(m_pPrev.Get()); }
	T* GetNext() const { return AsNode(m_pNext.Get()); }

private:
	friend class TSmartDoubleLinkList<T>;

	// Links are counted as this base, which stays valid while a node's own
	// destructor runs down to here.
	static T* AsNode(TSmartDoubleLink* p) { return p ? static_cast<T*>(p) : nullptr; }

	void UnlinkNeighbours() {
		TSmartDoubleLinkList<T>* pList = m_pList;
		if (!pList)
			return;
		if (m_pPrev)
			m_pPrev->m_pNext = m_pNext;
		else
			pList->m_pFirst = m_pNext;
		if (m_pNext)
			m_pNext->m_pPrev = m_pPrev;
		else
			pList->m_pLast = m_pPrev;
		--pList->m_uiCount;
		m_pList = nullptr;
		m_pPrev.Release();
		m_pNext.Release();
	}

	TSmartDoubleLinkList<T>* m_pList;
	TSmartPtr<TSmartDoubleLink> m_pPrev;
	TSmartPtr<TSmartDoubleLink> m_pNext;
};

template <class T> class TSmartDoubleLinkList {
public:
	TSmartDoubleLinkList() {}
	TSmartDoubleLinkList(const TSmartDoubleLinkList&) = delete;
	TSmartDoubleLinkList& operator=(const TSmartDoubleLinkList&) = delete;
	// Unlinks every node; nodes held by nothing else die here.
	~TSmartDoubleLinkList() { Clear(); }

	// Puts the node at the tail, taking it off any list it is on first.
	void Append(T* pNode) {
		TSmartPtr<TSmartDoubleLink<T>> pLink(pNode);
		pLink->Unlink();
		pLink->m_pList = this;
		pLink->m_pPrev = m_pLast;
		if (m_pLast)
			m_pLast->m_pNext = pLink;
		else
			m_pFirst = pLink;
		m_pLast = pLink;
		++m_uiCount;
	}

	// Puts the node at the head, taking it off any list it is on first.
	void PushFront(T* pNode) {
		TSmartPtr<TSmartDoubleLink<T>> pLink(pNode);
		pLink->Unlink();
		pLink->m_pList = this;
		pLink->m_pNext = m_pFirst;
		if (m_pFirst)
			m_pFirst->m_pPrev = pLink;
		else
			m_pLast = pLink;
		m_pFirst = pLink;
		++m_uiCount;
	}

	// Takes a node of this list off it (a node of another list is left
	// alone); the node dies here when the list was its last holder.
	void Remove(T* pNode) {
		if (pNode && static_cast<TSmartDoubleLink<T>*>(pNode)->m_pList == this)
			static_cast<TSmartDoubleLink<T>*>(pNode)->Unlink();
	}

	void Clear() {
		while (m_pFirst)
			m_pFirst->Unlink();
	}

	UI32 GetCount() const { return m_uiCount; }
	T* GetFirst() const { return TSmartDoubleLink<T>::AsNode(m_pFirst.Get()); }
	T* GetLast() const { return TSmartDoubleLink<T>::AsNode(m_pLast.Get()); }

private:
	friend class TSmartDoubleLink<T>;
	TSmartPtr<TSmartDoubleLink<T>> m_pFirst;
	TSmartPtr<TSmartDoubleLink<T>> m_pLast;
	UI32 m_uiCount = 0;
};

} // namespace vorn
