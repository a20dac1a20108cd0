/*
 * Keeps console commands in one growing table of slots, found by name through hash buckets whose
 * chains link slot numbers. Registration finds or adds a slot, then subscribes the listener to the
 * handler its record owns; dispatch looks the slot up and calls that handler's listeners in turn.
 * Handlers and listeners point at each other, so both sides are unlinked together. Listeners may
 * change the table while a command runs, so Raise carries a slot number and serial across calls,
 * not a record pointer.
 */
#include "engine/db/console/CommandRegistry.h"

#include "engine/core/text/StringUtil.h"
#include "engine/db/Database.h"

#include <cstring>
#include <new>

namespace vorn {

// ---- the listeners of one command --------------------------------------------

TEventHandler<Event_UserCommand>::~TEventHandler() {
	// Each listener also lists the handlers it is in; taking this one out leaves none of them with
	// a pointer to a destroyed handler.
	for (UI32 i = 0; i < m_aListeners.m_nEntries; ++i) {
		TArray<TEventHandler<Event_UserCommand>*>& handlers = m_aListeners.m_pEntries[i]->m_aHandlers;
		const UI32 at = handlers.Find(this);
		if (at != TArray<TEventHandler<Event_UserCommand>*>::NOT_FOUND)
			handlers.RemoveAt(at);
	}
}

bool TEventHandler<Event_UserCommand>::HasListener(const TEventListener<Event_UserCommand>* pListener) const {
	for (UI32 i = 0; i < m_aListeners.m_nEntries; ++i)
		if (m_aListeners.m_pEntries[i] == pListener)
			return true;
	return false;
}

bool TEventHandler<Event_UserCommand>::CallListener(UI32 index, Event_UserCommand& record) const {
	if (index >= m_aListeners.m_nEntries)
		return false;
	// Held for the call: the listener may be destroyed inside it.
	TSmartPtr<TEventCallbackBase<Event_UserCommand>> pCallback = m_aListeners.m_pEntries[index]->m_pCallback;
	// A listener without a callback still gives true: false means only that the index is past the
	// end, which is how Raise knows to stop.
	if (pCallback)
		pCallback->Invoke(record);
	return true;
}

bool TEventHandler<Event_UserCommand>::Unsubscribe(TEventListener<Event_UserCommand>& listener) {
	const UI32 at = m_aListeners.Find(&listener);
	if (at == TArray<TEventListener<Event_UserCommand>*>::NOT_FOUND)
		return false;
	m_aListeners.RemoveAt(at);
	const UI32 back = listener.m_aHandlers.Find(this);
	if (back != TArray<TEventHandler<Event_UserCommand>*>::NOT_FOUND)
		listener.m_aHandlers.RemoveAt(back);
	return true;
}

// ---- the registry ------------------------------------------------------------------

CCommandRegistry::CCommandRegistry() : m_uLive(0), m_uFreeHead(NO_INDEX), m_uUsed(0), m_uCapacity(0), m_pSlots(nullptr) {
	for (UI32 i = 0; i < BUCKET_COUNT; ++i)
		m_aBuckets[i] = NO_INDEX;
	m_pSlots = static_cast<SSlot*>(MemAlloc(size_t(INITIAL_CAPACITY) * sizeof(SSlot)));
	if (m_pSlots)
		m_uCapacity = INITIAL_CAPACITY;
}

CCommandRegistry::~CCommandRegistry() {
	for (UI32 i = 0; i < m_uUsed; ++i) {
		// A freed slot's record is already destroyed, and destroying it here would do it twice.
		if (m_pSlots[i].uNext & FREE_BIT)
			continue;
		delete m_pSlots[i].record.pListeners;
		m_pSlots[i].record.~SCommandRecord();
	}
	MemFree(m_pSlots);
}

UI32 CCommandRegistry::GetBucket(const char* name, I32 length) {
	if (!name || length <= 0)
		return 0;
	// Multiplies by 33 for each byte, then folds the higher bits into the low eight. For "a", 5381
	// * 33 + 97 = 177670, which folds to bucket 245. Bytes are taken as signed whatever the
	// platform's char is, so a name hashes alike everywhere.
	UI32 h = 5381;
	for (I32 i = 0; i < length; ++i)
		h = h * 33 + UI32(I32(static_cast<signed char>(name[i])));
	return (h ^ (h >> 6) ^ (h >> 12) ^ (h >> 18) ^ (h >> 24)) & 0xFF;
}

UI32 CCommandRegistry::Find(const char* name, I32 length) const {
	if (!name)
		length = 0;
	for (UI32 at = m_aBuckets[GetBucket(name, length)]; at != NO_INDEX; at = m_pSlots[at].uNext) {
		const String& candidate = m_pSlots[at].record.name;
		if (candidate.GetLength() == length && (length == 0 || std::memcmp(candidate.GetText(), name, size_t(length)) == 0))
			return at;
	}
	return NO_INDEX;
}

// Gives a slot with an unnamed record and its own handler, not yet in a bucket; FindOrAdd names
// and links it. Freed slots are used up before the table grows.
UI32 CCommandRegistry::TakeSlot() {
	UI32 slot;
	if (m_uFreeHead != NO_INDEX) {
		slot = m_uFreeHead;
		m_uFreeHead = m_pSlots[slot].uNext & ~FREE_BIT;
	} else {
		if (m_uUsed == m_uCapacity) {
			const UI32 grown = m_uCapacity < INITIAL_CAPACITY ? INITIAL_CAPACITY : m_uCapacity + GROW_STEP;
			// Slot numbers must stay below the free-list marker.
			if (grown > NO_INDEX)
				return NO_INDEX;
			// Records move by bytes: their strings are relocatable and their
			// handlers stay where they are on the heap.
			void* p = MemRealloc(m_pSlots, size_t(grown) * sizeof(SSlot));
			if (!p)
				return NO_INDEX;
			m_pSlots = static_cast<SSlot*>(p);
			m_uCapacity = grown;
		}
		slot = m_uUsed++;
		// Only a slot new from the table's end starts its count: a freed
		// slot keeps it, so a dispatch can tell it was taken again.
		m_pSlots[slot].uSerial = 0;
	}
	SSlot& s = m_pSlots[slot];
	new (&s.record) SCommandRecord();
	s.record.pListeners = new (std::nothrow) TEventHandler<Event_UserCommand>();
	// Without a handler the slot goes to the free list uncounted, because users of a live record
	// call its handler without a null check.
	if (!s.record.pListeners) {
		s.record.~SCommandRecord();
		s.uNext = FREE_BIT | m_uFreeHead;
		m_uFreeHead = slot;
		return NO_INDEX;
	}
	s.uNext = NO_INDEX;
	++s.uSerial;
	++m_uLive;
	return slot;
}

// The slot must be out of its bucket chain first, because uNext is reused here as the free-list
// link.
void CCommandRegistry::FreeSlot(UI32 slot) {
	SSlot& s = m_pSlots[slot];
	--m_uLive;
	delete s.record.pListeners;
	s.record.~SCommandRecord();
	s.uNext = FREE_BIT | m_uFreeHead;
	m_uFreeHead = slot;
}

UI32 CCommandRegistry::FindOrAdd(const String& name) {
	const UI32 found = Find(name);
	if (found != NO_INDEX)
		return found;
	const UI32 slot = TakeSlot();
	if (slot == NO_INDEX)
		return NO_INDEX;
	SSlot& s = m_pSlots[slot];
	s.record.name = name;
	UI32& head = m_aBuckets[GetBucket(name.GetText(), name.GetLength())];
	s.uNext = head;
	head = slot;
	return slot;
}

bool CCommandRegistry::Remove(const String& name) {
	// pLink is the link that leads to the current slot, either the bucket head or the previous
	// slot's uNext, so first and later entries are unlinked by the same assignment.
	UI32* pLink = &m_aBuckets[GetBucket(name.GetText(), name.GetLength())];
	while (*pLink != NO_INDEX) {
		const UI32 at = *pLink;
		const String& candidate = m_pSlots[at].record.name;
		if (candidate.GetLength() == name.GetLength() &&
			(name.GetLength() == 0 || std::memcmp(candidate.GetText(), name.GetText(), size_t(name.GetLength())) == 0)) {
			*pLink = m_pSlots[at].uNext;
			FreeSlot(at);
			return true;
		}
		pLink = &m_pSlots[at].uNext;
	}
	return false;
}

void CCommandRegistry::RemoveListener(TEventListener<Event_UserCommand>& listener) {
	for (UI32 i = 0; i < m_uUsed; ++i) {
		if (!IsInUse(i))
			continue;
		TEventHandler<Event_UserCommand>* pHandler = m_pSlots[i].record.pListeners;
		// Only a command that loses its last listener in this call is removed; one the listener
		// was not in stays, even if it has none. Removal moves no slots, so the walk can go on.
		if (!pHandler->Unsubscribe(listener) || pHandler->GetListenerCount() > 0)
			continue;
		// A copy: the record's own name goes with the record.
		const String name = m_pSlots[i].record.name;
		Remove(name);
	}
}

void CCommandRegistry::Raise(UI32 slot, Event_UserCommand& record) {
	if (!IsInUse(slot))
		return;
	// If slot 5 has serial 3 and a listener removes the command and registers another that takes
	// slot 5, the serial becomes 4 and the loop stops before calling the new command's listeners.
	const UI32 serial = m_pSlots[slot].uSerial;
	for (UI32 i = 0;; ++i) {
		// Fetched afresh each time: a call may have grown the table (moving
		// every record) or removed this command (destroying its handler).
		if (!IsInUse(slot) || m_pSlots[slot].uSerial != serial)
			return;
		if (!m_pSlots[slot].record.pListeners->CallListener(i, record))
			return;
	}
}

SCommandRecord* CCommandRegistry::GetRecord(UI32 slot) {
	return IsInUse(slot) ? &m_pSlots[slot].record : nullptr;
}

const SCommandRecord* CCommandRegistry::GetRecord(UI32 slot) const {
	return IsInUse(slot) ? &m_pSlots[slot].record : nullptr;
}

// ---- the database's command operations ---------------------------------------

void CDatabase::RegisterCommand(I32 id, String& name, const String& help, TEventListener<Event_UserCommand>& listener,
	TEventCallbackBase<Event_UserCommand>* pCallback) {
	// Holds a fresh callback until the listener takes it, and frees it when
	// nothing does.
	TSmartPtr<TEventCallbackBase<Event_UserCommand>> spCallback = pCallback;
	name = MakeLowerCaseKey(name);
	const UI32 slot = m_Commands.FindOrAdd(name);
	SCommandRecord* pRecord = m_Commands.GetRecord(slot);
	// No room for another record: the registration is dropped, as it has no
	// result to report it through.
	if (!pRecord)
		return;
	pRecord->id = id;
	pRecord->help = help;
	if (pRecord->pListeners->HasListener(&listener))
		return;
	listener.Subscribe(*pRecord->pListeners, pCallback);
}

void CDatabase::RegisterCommand(I32 id, const char* name, const char* help, TEventListener<Event_UserCommand>& listener,
	TEventCallbackBase<Event_UserCommand>* pCallback) {
	String lowered(name);
	RegisterCommand(id, lowered, String(help), listener, pCallback);
}

void CDatabase::RemoveCommandListener(TEventListener<Event_UserCommand>& listener) {
	m_Commands.RemoveListener(listener);
}

void CDatabase::RemoveCommand(const String& name) {
	m_Commands.Remove(name);
}

bool CDatabase::DispatchCommand(const DBRef& node, TArray<SToken>* pTokens, CDBConsole* pConsole) {
	if (!pTokens || pTokens->GetCount() == 0)
		return false;
	String& word = (*pTokens)[0].text;
	word = MakeLowerCaseKey(word);
	const UI32 slot = m_Commands.Find(word);
	const SCommandRecord* pRecord = m_Commands.GetRecord(slot);
	if (!pRecord || pRecord->id == -1)
		return false;
	// The event copies the id out of the record, since pRecord may dangle once a listener adds or
	// removes a command.
	Event_UserCommand record;
	record.node = node;
	record.id = pRecord->id;
	record.args = pTokens;
	record.console = pConsole;
	record.database = this;
	record.dispatched = 1;
	// Cleared only once the command is accepted: a refused line leaves the previous result, and
	// listeners that set none leave it empty.
	m_strCommandResult.Clear();
	m_Commands.Raise(slot, record);
	return true;
}

} // namespace vorn
