/*
 * Event.h: events from sources to any number of listeners. A source holds one
 * TEventHandler per record type; a listening object holds one TEventListener
 * per subscription, with a callback bound to one of its member functions.
 * Subscriptions are mutual, so either side may die first. Handlers and
 * listeners are main-thread objects and cannot be copied (each side keeps the
 * other's address); only TThreadSafeEventHandler::Raise may be called from
 * other threads, and its owner delivers the queued records on the main thread.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Lock.h"
#include "engine/core/object/Object.h"

#include <atomic>

namespace vorn {

template <class E> class TEventListener;

template <class E> class TEventCallbackBase : public CRefObject {
public:
	virtual void Invoke(E& record) = 0;
};

// Calls one member function of one object (not owned) with the record.
template <class T, class E> class TEventMemberCB : public TEventCallbackBase<E> {
public:
	typedef void (T::*PMember)(E&);
	TEventMemberCB(T* pObject, PMember pfnMember) : m_pObject(pObject), m_pfnMember(pfnMember) {}
	void Invoke(E& record) override { (m_pObject->*m_pfnMember)(record); }

private:
	T* m_pObject;
	PMember m_pfnMember;
};

template <class E> class TEventHandler {
public:
	TEventHandler() {}
	virtual ~TEventHandler();
	TEventHandler(const TEventHandler&) = delete;
	TEventHandler& operator=(const TEventHandler&) = delete;

	// Calls every listener in subscription order. The count is read again after
	// each call: a listener that joins during the raise is called in it, and one
	// that leaves moves the later ones down a place (the one moved into the
	// current place is skipped this time).
	virtual void Raise(E& record);
	// For a record built on the spot.
	void Raise(E&& record) { Raise(static_cast<E&>(record)); }

	UI32 GetListenerCount() const { return m_aListeners.m_nEntries; }

protected:
	void CallListeners(E& record);

private:
	TArray<TEventListener<E>*> m_aListeners;

	friend class TEventListener<E>;
};

template <class E> class TEventListener {
public:
	TEventListener() {}
	~TEventListener();
	TEventListener(const TEventListener&) = delete;
	TEventListener& operator=(const TEventListener&) = delete;

	// Makes the callback the listener's callback (for every handler it joined)
	// and joins the handler unless already subscribed to it.
	void Subscribe(TEventHandler<E>& handler, TEventCallbackBase<E>* pCallback);
	template <class T> void Subscribe(TEventHandler<E>& handler, T* pObject, void (T::*pfnMember)(E&)) {
		Subscribe(handler, new TEventMemberCB<T, E>(pObject, pfnMember));
	}

	UI32 GetHandlerCount() const { return m_aHandlers.m_nEntries; }

private:
	TSmartPtr<TEventCallbackBase<E>> m_pCallback;
	TArray<TEventHandler<E>*> m_aHandlers;

	friend class TEventHandler<E>;
};

// Raise queues a copy of the record under the lock (from any thread) and calls
// nobody; Deliver, on the main thread, raises the queued records to the
// listeners in order. A listener that raises again during delivery (the lock is
// recursive) gets its record in the same pass.
template <class E> class TThreadSafeEventHandler : public TEventHandler<E> {
public:
	TThreadSafeEventHandler() : m_Lock(true), m_uiQueued(0) {}
	~TThreadSafeEventHandler() override {}

	using TEventHandler<E>::Raise;
	void Raise(E& record) override {
		m_Lock.Lock();
		if (m_aQueue.Add(record))
			m_uiQueued.store(m_aQueue.m_nEntries, std::memory_order_release);
		m_Lock.Unlock();
	}

	void Deliver() {
		// Other threads append under the lock; the atomic count lets an idle
		// frame skip the lock without reading the queue unlocked.
		if (m_uiQueued.load(std::memory_order_acquire) == 0)
			return;
		m_Lock.Lock();
		for (UI32 i = 0; i < m_aQueue.m_nEntries; ++i) {
			// A listener that raises again may reallocate the queue, so each
			// record is delivered from a copy, not from its queue slot.
			E record(m_aQueue.m_pEntries[i]);
			this->CallListeners(record);
		}
		m_aQueue.RemoveAll();
		m_uiQueued.store(0, std::memory_order_release);
		m_Lock.Unlock();
	}

	UI32 GetQueuedCount() const { return m_uiQueued.load(std::memory_order_acquire); }
	// For an owner that appends a record it built in place, under the lock.
	CCriticalSection& GetLock() { return m_Lock; }
	// Appends without copying through Raise; the caller holds the lock.
	void QueueLocked(const E& record) {
		if (m_aQueue.Add(record))
			m_uiQueued.store(m_aQueue.m_nEntries, std::memory_order_release);
	}

private:
	CCriticalSection m_Lock;
	TArray<E> m_aQueue;
	std::atomic<UI32> m_uiQueued;
};

// Each side keeps the other's address, so none of them may be moved by bytes.
template <class E> struct TIsRelocatable<TEventHandler<E>> : std::false_type {};
template <class E> struct TIsRelocatable<TThreadSafeEventHandler<E>> : std::false_type {};
template <class E> struct TIsRelocatable<TEventListener<E>> : std::false_type {};

template <class E> TEventHandler<E>::~TEventHandler() {
	for (UI32 i = 0; i < m_aListeners.m_nEntries; ++i) {
		TArray<TEventHandler<E>*>& handlers = m_aListeners.m_pEntries[i]->m_aHandlers;
		const UI32 at = handlers.Find(this);
		if (at != TArray<TEventHandler<E>*>::NOT_FOUND)
			handlers.RemoveAt(at);
	}
}

template <class E> void TEventHandler<E>::Raise(E& record) {
	CallListeners(record);
}

template <class E> void TEventHandler<E>::CallListeners(E& record) {
	for (UI32 i = 0; i < m_aListeners.m_nEntries; ++i) {
		// Held for the call: a listener may destroy itself (and so its callback)
		// from inside it.
		TSmartPtr<TEventCallbackBase<E>> pCallback = m_aListeners.m_pEntries[i]->m_pCallback;
		if (pCallback)
			pCallback->Invoke(record);
	}
}

template <class E> TEventListener<E>::~TEventListener() {
	for (UI32 i = 0; i < m_aHandlers.m_nEntries; ++i) {
		TArray<TEventListener<E>*>& listeners = m_aHandlers.m_pEntries[i]->m_aListeners;
		const UI32 at = listeners.Find(this);
		if (at == TArray<TEventListener<E>*>::NOT_FOUND)
			continue;
		listeners.RemoveAt(at);
		if (listeners.m_nEntries == 0)
			listeners = TArray<TEventListener<E>*>(); // frees the storage
	}
}

template <class E> void TEventListener<E>::Subscribe(TEventHandler<E>& handler, TEventCallbackBase<E>* pCallback) {
	m_pCallback = pCallback;
	if (handler.m_aListeners.Find(this) != TArray<TEventListener<E>*>::NOT_FOUND)
		return;
	if (!m_aHandlers.Add(&handler))
		return;
	if (!handler.m_aListeners.Add(this))
		m_aHandlers.RemoveAt(m_aHandlers.m_nEntries - 1);
}

} // namespace vorn
