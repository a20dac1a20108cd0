/*
 * Link.h: intrusive lists. A class derives from TDoubleLink<itself> to sit on
 * one TDoubleLinkList (world objects, collision bodies, emitters, voices), or
 * from TSimpleLink<itself> to form a single-linked chain (auto-serialized
 * members). Linking allocates nothing; a node lives at a fixed address and is
 * never stored by value in a container. A node is on at most one list and
 * leaves it when destroyed. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"

namespace vorn {

template <class T> class TDoubleLinkList;
template <class T> class TDoubleLinkIterator;

template <class T> class TDoubleLink {
public:
	TDoubleLink() : m_pList(nullptr), m_pPrev(nullptr), m_pNext(nullptr) {}
	TDoubleLink(const TDoubleLink&) : TDoubleLink() {}
	TDoubleLink& operator=(const TDoubleLink&) { return *this; }
	virtual ~TDoubleLink() { Unlink(); }

	// Leaves the list, moving any iterator about to visit this node on to the next.
	void Unlink();

	TDoubleLinkList<T>* GetList() const { return m_pList; }
	T* GetPrev() const { return AsNode(m_pPrev); }
	T* GetNext() const { return AsNode(m_pNext); }

private:
	friend class TDoubleLinkList<T>;
	friend class TDoubleLinkIterator<T>;

	// Neighbours are kept as links, not as T: a node being destroyed has
	// stopped being a T by the time its base destructor unlinks it.
	static T* AsNode(TDoubleLink* p) { return p ? static_cast<T*>(p) : nullptr; }

	TDoubleLinkList<T>* m_pList;
	TDoubleLink* m_pPrev;
	TDoubleLink* m_pNext;
};

template <class T> class TDoubleLinkList {
public:
	TDoubleLinkList() : m_nCount(0), m_pFirst(nullptr), m_pLast(nullptr) {}
	TDoubleLinkList(const TDoubleLinkList&) = delete;
	TDoubleLinkList& operator=(const TDoubleLinkList&) = delete;
	// Nodes outlive their list: they are left unlinked, not destroyed.
	~TDoubleLinkList() {
		while (m_pFirst)
			m_pFirst->Unlink();
	}

	// Puts the node at the tail, taking it off any list it is on first.
	void Append(T* pNode) {
		TDoubleLink<T>* pLink = pNode;
		if (pLink->m_pList)
			pLink->Unlink();
		pLink->m_pList = this;
		pLink->m_pPrev = m_pLast;
		pLink->m_pNext = nullptr;
		if (m_pLast)
			m_pLast->m_pNext = pLink;
		else
			m_pFirst = pLink;
		m_pLast = pLink;
		++m_nCount;
	}

	// Puts the node at the head, taking it off any list it is on first.
	void Prepend(T* pNode) {
		TDoubleLink<T>* pLink = pNode;
		if (pLink->m_pList)
			pLink->Unlink();
		pLink->m_pList = this;
		pLink->m_pPrev = nullptr;
		pLink->m_pNext = m_pFirst;
		if (m_pFirst)
			m_pFirst->m_pPrev = pLink;
		else
			m_pLast = pLink;
		m_pFirst = pLink;
		++m_nCount;
	}

	I32 GetCount() const { return m_nCount; }
	T* GetFirst() const { return TDoubleLink<T>::AsNode(m_pFirst); }
	T* GetLast() const { return TDoubleLink<T>::AsNode(m_pLast); }

private:
	friend class TDoubleLink<T>;
	friend class TDoubleLinkIterator<T>;

	I32 m_nCount;
	TDoubleLink<T>* m_pFirst;
	TDoubleLink<T>* m_pLast;
	TArray<TDoubleLinkIterator<T>*> m_aIterators;
};

// Walks a list from its first node and stays valid while nodes are unlinked
// or destroyed during the walk. Registered with the list for its lifetime, so
// it must not outlive the list.
template <class T> class TDoubleLinkIterator {
public:
	explicit TDoubleLinkIterator(TDoubleLinkList<T>& list) : m_pList(&list), m_pNext(list.m_pFirst) {
		list.m_aIterators.Add(this);
	}
	TDoubleLinkIterator(const TDoubleLinkIterator&) = delete;
	TDoubleLinkIterator& operator=(const TDoubleLinkIterator&) = delete;
	~TDoubleLinkIterator() {
		TArray<TDoubleLinkIterator*>& a = m_pList->m_aIterators;
		const UI32 i = a.Find(this);
		if (i != a.NOT_FOUND)
			a.RemoveAt(i);
	}

	// The next node, or null at the end.
	T* Next() {
		TDoubleLink<T>* p = m_pNext;
		if (!p)
			return nullptr;
		m_pNext = p->m_pNext;
		return TDoubleLink<T>::AsNode(p);
	}

private:
	friend class TDoubleLink<T>;
	TDoubleLinkList<T>* m_pList;
	TDoubleLink<T>* m_pNext;
};

template <class T> void TDoubleLink<T>::Unlink() {
	TDoubleLinkList<T>* pList = m_pList;
	if (!pList)
		return;
	for (TDoubleLinkIterator<T>* pIt : pList->m_aIterators)
		if (pIt->m_pNext == this)
			pIt->m_pNext = m_pNext;
	if (m_pPrev)
		m_pPrev->m_pNext = m_pNext;
	else
		pList->m_pFirst = m_pNext;
	if (m_pNext)
		m_pNext->m_pPrev = m_pPrev;
	else
		pList->m_pLast = m_pPrev;
	--pList->m_nCount;
	m_pList = nullptr;
	m_pPrev = nullptr;
	m_pNext = nullptr;
}

// One link of a single-linked chain; the chain does not own its members.
template <class T> class TSimpleLink {
public:
	TSimpleLink() : m_pNext(nullptr) {}
	virtual ~TSimpleLink() {}

	T* GetNext() const { return m_pNext; }
	void SetNext(T* pNext) { m_pNext = pNext; }

protected:
	T* m_pNext;
};

} // namespace vorn
