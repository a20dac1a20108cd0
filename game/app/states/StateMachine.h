/*
 * StateMachine.h: TState and TStateMachine, the generic states switched by
 * exact name. A switch asked for while a state is current only marks the
 * state pending: the owner carries it out at a point of its own choosing
 * (the application at the start of its next frame update), so the state
 * that asked finishes its frame first, and the last request of a frame wins.
 * The machine owns its states and destroys them, in the order they were
 * added, when it goes. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Object.h"
#include "engine/core/text/String.h"

#include <cstring>

namespace vorn {

template <class T> class TStateMachine;

template <class T> class TState : public IObject {
public:
	// Bit 0 of a switch's flags: the current state may be chosen again.
	static constexpr I32 FLAG_FORCE = 1;

	explicit TState(const char* name) : m_strName(name ? name : "") {}
	~TState() override {}
	TState(const TState&) = delete;
	TState& operator=(const TState&) = delete;

	// Switches the machine that holds this state; 0 when it is in none.
	virtual I32 SetState(const char* name, I32 flags) { return m_pMachine ? m_pMachine->SetState(name, flags) : 0; }
	virtual void OnEnter(T* pPrevious) { (void)pPrevious; }
	virtual void OnLeave(T* pNext) { (void)pNext; }
	virtual void OnStateHook() {}

	const String& GetName() const { return m_strName; }
	TStateMachine<T>* GetMachine() const { return m_pMachine; }

private:
	friend class TStateMachine<T>;
	String m_strName;
	TStateMachine<T>* m_pMachine = nullptr;
};

template <class T> class TStateMachine {
public:
	TStateMachine() {}
	~TStateMachine() { Teardown(); }
	TStateMachine(const TStateMachine&) = delete;
	TStateMachine& operator=(const TStateMachine&) = delete;

	// The machine takes the state over; a state added twice is listed once.
	void AddState(T* pState) {
		if (!pState)
			return;
		TState<T>* pBase = pState;
		if (m_aStates.Find(pState) == TArray<T*>::NOT_FOUND)
			m_aStates.Add(pState);
		pBase->m_pMachine = this;
	}

	// 1 when the named state became current or pending. Names compare
	// exactly, letter case included; the first state of the name wins.
	I32 SetState(const char* name, I32 flags) {
		T* pFound = FindState(name);
		if (!pFound)
			return 0;
		if (!(flags & TState<T>::FLAG_FORCE) && pFound == m_pCurrent)
			return 0;
		if (m_pCurrent) {
			m_pPending = pFound;
			return 1;
		}
		m_pCurrent = pFound;
		static_cast<TState<T>*>(pFound)->OnEnter(nullptr);
		return 1;
	}

	// The owner's switch point: the old state is left before the new one is
	// entered; a pending state that is already current only clears the mark.
	void SwitchPending() {
		if (!m_pPending)
			return;
		T* pNext = m_pPending;
		m_pPending = nullptr;
		if (pNext == m_pCurrent)
			return;
		T* pPrevious = m_pCurrent;
		if (pPrevious)
			static_cast<TState<T>*>(pPrevious)->OnLeave(pNext);
		m_pCurrent = pNext;
		static_cast<TState<T>*>(pNext)->OnEnter(pPrevious);
	}

	T* FindState(const char* name) const {
		if (!name)
			return nullptr;
		for (UI32 i = 0; i < m_aStates.GetCount(); ++i) {
			const String& stateName = static_cast<const TState<T>*>(m_aStates[i])->GetName();
			if (std::strcmp(stateName.GetText(), name) == 0)
				return m_aStates[i];
		}
		return nullptr;
	}

	// The current state's name is the name given (no current state: false).
	bool IsCurrent(const char* name) const {
		return m_pCurrent && name && std::strcmp(static_cast<const TState<T>*>(m_pCurrent)->GetName().GetText(), name) == 0;
	}

	T* GetCurrent() const { return m_pCurrent; }
	T* GetPending() const { return m_pPending; }
	UI32 GetStateCount() const { return m_aStates.GetCount(); }
	T* GetState(UI32 index) const { return index < m_aStates.GetCount() ? m_aStates[index] : nullptr; }

	// The current state is left towards no state, then every state is
	// destroyed in the order it was added.
	void Teardown() {
		if (T* pCurrent = m_pCurrent) {
			m_pCurrent = nullptr;
			m_pPending = nullptr;
			static_cast<TState<T>*>(pCurrent)->OnLeave(nullptr);
		}
		m_pPending = nullptr;
		for (UI32 i = 0; i < m_aStates.GetCount(); ++i)
			delete m_aStates[i];
		m_aStates.RemoveAll();
	}

private:
	T* m_pCurrent = nullptr;
	T* m_pPending = nullptr;
	TArray<T*> m_aStates;
};

} // namespace vorn
