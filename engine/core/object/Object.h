/*
 * Object.h: the root of every engine object (IObject with its class
 * descriptor), intrusive reference counting (CRefObject, TSmartPtr) and weak
 * links that turn null when their object dies (CProxyObject, TWeakRef).
 * A new object starts with count 0: nobody holds it until the first TSmartPtr
 * (or MakeRef) takes the first reference, and the last Release deletes it.
 * Counts, weak records and their store belong to the main thread.
 */
#pragma once

#include "engine/core/Types.h"

#include <utility>

namespace vorn {

// One constant record per class that reports its own descriptor; type queries
// walk the parent chain and compare record addresses, never names.
struct SClassDesc {
	const char* pszName;
	const SClassDesc* pParent;
};

// Inside a class body: gives the class its own descriptor.
#define VORN_DECLARE_CLASS()                                                  \
public:                                                                       \
	static const ::vorn::SClassDesc s_ClassDesc;                              \
	const ::vorn::SClassDesc* GetClassDesc() const override { return &s_ClassDesc; }

// In the class's source file: the descriptor, named after the class without
// its namespace, whose parent is the descriptor of the nearest described base.
#define VORN_DEFINE_CLASS(Class, Parent) \
	const ::vorn::SClassDesc Class::s_ClassDesc = {#Class, &Parent::s_ClassDesc}

class IObject {
public:
	IObject() {}
	virtual ~IObject() {}
	virtual const SClassDesc* GetClassDesc() const { return &s_ClassDesc; }

	static const SClassDesc s_ClassDesc; // "vorn::IObject", no parent
};

// True when desc is the class itself or one of its ancestors; a walk that
// meets objects in runs of one class asks it once a run.
inline bool IsClassKindOf(const SClassDesc* pClass, const SClassDesc* pDesc) {
	for (const SClassDesc* d = pClass; d; d = d->pParent)
		if (d == pDesc)
			return true;
	return false;
}

// True when desc is the object's own descriptor or one of its ancestors.
bool IsKindOf(const IObject* pObject, const SClassDesc* pDesc);

class CRefObject;

// The weak-reference record of one object. The object holds it while it lives,
// every TWeakRef on it holds it too; m_pObject turns null when the object dies.
struct CProxyObject {
	UI32 m_uiCount;
	CRefObject* m_pObject;

	// Drops one holder; at 0 the record goes back to the store (this is then
	// gone). Returns the new count.
	UI32 Release();
};

class CRefObject : public IObject {
public:
	CRefObject() : m_uiRefCnt(0), m_pProxy(nullptr) {}
	// A copy is a new object: nobody holds it and it has no weak record yet.
	CRefObject(const CRefObject&) : IObject(), m_uiRefCnt(0), m_pProxy(nullptr) {}
	CRefObject& operator=(const CRefObject&) { return *this; }
	~CRefObject() override;

	// Inline: every event raise and smart-pointer copy counts.
	void AddRef() {
		VORN_ASSERT_MAIN_THREAD();
		++m_uiRefCnt;
	}
	// Deletes the object when the count drops to 0; does nothing at 0.
	void Release() {
		VORN_ASSERT_MAIN_THREAD();
		if (m_uiRefCnt == 0)
			return;
		if (--m_uiRefCnt == 0)
			delete this;
	}
	UI32 GetRefCount() const { return m_uiRefCnt; }

	// The object's weak record, made on first request with count 1 (the
	// object's own hold). Asking again does not change its count.
	CProxyObject* GetProxy();

protected:
	UI32 m_uiRefCnt;
	CProxyObject* m_pProxy;

	friend struct CProxyObject;
};

// What the weak-record store holds now (for diagnostics and tests).
struct SWeakRecordStats {
	UI32 uiUsed;     // pool records handed out
	UI32 uiCapacity; // records in the block: 1024, or 0 before the first use and after release
	UI32 uiHeap;     // live records from the heap overflow
};
SWeakRecordStats GetWeakRecordStats();

// Frees the store's block once no record of it is in use; while some are
// (weak links kept in statics that die later), the block is freed when the
// last of them comes back and new records come from the heap meanwhile.
void ReleaseWeakRecordStore();

// One counted reference. Relocatable by raw bytes (containers move it so).
template <class T>
class TSmartPtr {
public:
	TSmartPtr() : m_pObject(nullptr) {}
	TSmartPtr(T* p) : m_pObject(p) {
		if (p)
			p->AddRef();
	}
	TSmartPtr(const TSmartPtr& other) : TSmartPtr(other.m_pObject) {}
	template <class U>
	TSmartPtr(const TSmartPtr<U>& other) : TSmartPtr(other.Get()) {}
	TSmartPtr(TSmartPtr&& other) : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
	~TSmartPtr() { Release(); }

	TSmartPtr& operator=(T* p) {
		if (p == m_pObject)
			return *this;
		// The new pointee is referenced before the old one is let go: the old
		// one may hold the only reference to the new one (p = p->next).
		if (p)
			p->AddRef();
		T* pOld = m_pObject;
		m_pObject = p;
		if (pOld)
			pOld->Release();
		return *this;
	}
	TSmartPtr& operator=(const TSmartPtr& other) { return *this = other.m_pObject; }
	template <class U>
	TSmartPtr& operator=(const TSmartPtr<U>& other) {
		return *this = other.Get();
	}
	TSmartPtr& operator=(TSmartPtr&& other) {
		if (this != &other) {
			T* pOld = m_pObject;
			m_pObject = other.m_pObject;
			other.m_pObject = nullptr;
			if (pOld)
				pOld->Release();
		}
		return *this;
	}

	void Release() {
		T* pOld = m_pObject;
		m_pObject = nullptr;
		if (pOld)
			pOld->Release();
	}

	T* Get() const { return m_pObject; }
	T* operator->() const { return m_pObject; }
	T& operator*() const { return *m_pObject; }
	operator T*() const { return m_pObject; }

private:
	T* m_pObject;
};

// Makes a new object and takes its first reference.
template <class T, class... A>
TSmartPtr<T> MakeRef(A&&... args) {
	return TSmartPtr<T>(new T(std::forward<A>(args)...));
}

// A weak link: Get gives the object while it lives and null after it died.
template <class T>
class TWeakRef {
public:
	TWeakRef() : m_pProxy(nullptr) {}
	TWeakRef(T* p) : m_pProxy(nullptr) { Set(p); }
	TWeakRef(const TWeakRef& other) : m_pProxy(other.m_pProxy) {
		if (m_pProxy)
			++m_pProxy->m_uiCount;
	}
	~TWeakRef() { Reset(); }

	TWeakRef& operator=(const TWeakRef& other) {
		SetProxy(other.m_pProxy);
		return *this;
	}
	TWeakRef& operator=(T* p) {
		Set(p);
		return *this;
	}

	void Set(T* p) { SetProxy(p ? static_cast<CRefObject*>(p)->GetProxy() : nullptr); }
	void Reset() {
		CProxyObject* pOld = m_pProxy;
		m_pProxy = nullptr;
		if (pOld)
			pOld->Release();
	}
	T* Get() const {
		if (!m_pProxy || !m_pProxy->m_pObject)
			return nullptr;
		return static_cast<T*>(m_pProxy->m_pObject);
	}
	CProxyObject* GetProxy() const { return m_pProxy; }

private:
	void SetProxy(CProxyObject* p) {
		if (p == m_pProxy)
			return;
		Reset();
		if (p) {
			m_pProxy = p;
			++p->m_uiCount;
		}
	}

	CProxyObject* m_pProxy;
};

} // namespace vorn
