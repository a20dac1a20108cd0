/*
 * CommandRegistry.h: the console command registry that a CDatabase holds
 * (m_Commands): command records by lower-case name, each with an id, a help
 * text and its listeners, and Event_UserCommand, the record a command line
 * raises. Subsystems offer commands through CDatabase::RegisterCommand; the
 * console hands each command line to CDatabase::DispatchCommand.
 * A listener may register or remove commands while it is being called, so
 * records are found again by slot after every call; keep nothing from the
 * registry across a dispatch. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/object/Event.h"
#include "engine/core/text/String.h"
#include "engine/db/DBRef.h"
#include "engine/db/console/Token.h"

namespace vorn {

class CDBConsole;
class CDatabase;

// Raised once per dispatched command line.
struct Event_UserCommand {
	// The console's current node when the line ran.
	DBRef node;
	I32 id = -1;
	// The line's tokens: entry 0 is the command word (lower-cased), the rest
	// its arguments. Owned by the caller of the dispatch.
	TArray<SToken>* args = nullptr;
	// The console that runs the line; replies go through its log. Null when
	// the line does not come from a console: listeners check it.
	CDBConsole* console = nullptr;
	CDatabase* database = nullptr;
	UI8 dispatched = 0;
};

// The listeners of one command. The registry must take a single listener out
// of a command and call the listeners one at a time (a call may change the
// table), which the general handler keeps to itself; this one keeps the same
// two-way subscription, so a TEventListener<Event_UserCommand> joins and
// leaves it exactly as it does any other handler. Declare such a listener
// only where this header is included, never over a forward declaration of
// the record: its destructor must see this class, not the general one.
template <> class TEventHandler<Event_UserCommand> {
public:
	TEventHandler() {}
	~TEventHandler();
	TEventHandler(const TEventHandler&) = delete;
	TEventHandler& operator=(const TEventHandler&) = delete;

	UI32 GetListenerCount() const { return m_aListeners.m_nEntries; }
	bool HasListener(const TEventListener<Event_UserCommand>* pListener) const;
	// Calls the listener at that place; false when there is none.
	bool CallListener(UI32 index, Event_UserCommand& record) const;
	// Ends the subscription both ways (first occurrence on each side); false
	// when the listener was not subscribed.
	bool Unsubscribe(TEventListener<Event_UserCommand>& listener);

private:
	TArray<TEventListener<Event_UserCommand>*> m_aListeners;

	friend class TEventListener<Event_UserCommand>;
};

// One command. Taken from a registry by slot; valid until the next
// registration or removal.
struct SCommandRecord {
	String name;
	// -1 in an unused record; a command registered with -1 is never dispatched.
	I32 id = -1;
	String help;
	// On the heap: listeners keep the handler's address, so it must not move
	// when the table grows.
	TEventHandler<Event_UserCommand>* pListeners = nullptr;
};

// The hash table of command records: 256 buckets of chains through a table of
// record slots, freed slots reused first.
class CCommandRegistry {
public:
	static constexpr UI32 NO_INDEX = 0x7FFFFFFF;
	static constexpr UI32 BUCKET_COUNT = 256;
	static constexpr UI32 INITIAL_CAPACITY = 256;
	static constexpr UI32 GROW_STEP = 64;

	CCommandRegistry();
	~CCommandRegistry();
	CCommandRegistry(const CCommandRegistry&) = delete;
	CCommandRegistry& operator=(const CCommandRegistry&) = delete;

	// Bucket of a name: djb2 over its bytes taken as signed, folded to 8 bits.
	static UI32 GetBucket(const char* name, I32 length);

	// Slot of the record of that name (compared exactly), or NO_INDEX.
	UI32 Find(const char* name, I32 length) const;
	UI32 Find(const String& name) const { return Find(name.GetText(), name.GetLength()); }
	// Slot of the record of that name, made (with id -1, no help and no
	// listeners) when there is none; NO_INDEX when the table cannot grow.
	UI32 FindOrAdd(const String& name);
	// Unlinks the record, destroys its listeners' handler (which unsubscribes
	// them) and frees the slot; false when no record has that name.
	bool Remove(const String& name);
	// Takes the listener out of every record in table order; a record it was
	// the last listener of is removed.
	void RemoveListener(TEventListener<Event_UserCommand>& listener);
	// Calls the listeners of the record in the slot in list order, reading
	// the list again after each call. Stops when a call freed the slot (or
	// freed it and a registration took it again).
	void Raise(UI32 slot, Event_UserCommand& record);

	// The record in the slot, null for a free slot or one past the used ones.
	// Walking slots 0 to GetUsedCount() - 1 gives the commands in table order.
	SCommandRecord* GetRecord(UI32 slot);
	const SCommandRecord* GetRecord(UI32 slot) const;

	UI32 GetLiveCount() const { return m_uLive; }
	UI32 GetUsedCount() const { return m_uUsed; }
	UI32 GetCapacity() const { return m_uCapacity; }

private:
	struct SSlot {
		SCommandRecord record;
		// Next slot of the bucket chain; bit 31 marks a free slot, whose low
		// bits chain the free list.
		UI32 uNext;
		// Counts the times the slot was taken: a dispatch tells a slot freed
		// and taken again by a listener from the one it started on.
		UI32 uSerial;
	};
	static constexpr UI32 FREE_BIT = 0x80000000u;

	UI32 TakeSlot();
	void FreeSlot(UI32 slot);
	bool IsInUse(UI32 slot) const { return slot < m_uUsed && (m_pSlots[slot].uNext & FREE_BIT) == 0; }

	UI32 m_uLive;
	UI32 m_uFreeHead;
	UI32 m_aBuckets[BUCKET_COUNT];
	UI32 m_uUsed;
	UI32 m_uCapacity;
	SSlot* m_pSlots;
};

} // namespace vorn
