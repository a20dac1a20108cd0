// The world's construction and destruction, ids, lists and removals.
#include "engine/world/World.h"

#include "engine/core/object/ObjectFactory.h"
#include "engine/db/Database.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/world/collision/Collision.h"
#include "engine/world/physics/Physics.h"

namespace vorn {

// Keeps the world's ids, its lists of objects and players, and the way things enter and leave
// them. Objects, players and entities share one id table, whose entries hold a counted reference.
// A new object is made by a factory, attached, filed under its id and put in the inactive list;
// Activate and Deactivate then move it between the two object lists. Removal undoes this through
// DetachObject, which releases the model at once or queues it for FlushRemovalQueue. The two
// cursors belong to the frame's walks over the lists, so code that moves or unlinks an object or
// player must keep them right.
VORN_DEFINE_CLASS(CWorld, IObject);
VORN_DEFINE_CLASS(CWorldPlayer, CMetaData);

CWorld::CWorld(CNetworkManager* pNetwork) : m_messageMailbox(MakeNetId("WRLDwmsg")) {
	m_removalQueue.Reserve(8);
	m_animationListener.Subscribe(GetAnimationEventHandler(), this, &CWorld::OnAnimationEvent);
	m_netListener.Subscribe(m_messageMailbox.m_evReceive, this, &CWorld::OnNetMessage);
	// With no manager passed in and no application to ask, the pointer stays null and JoinChannel
	// does nothing.
	if (!pNetwork) {
		CEngineGameApp* pApp = EngineApp();
		pNetwork = pApp ? pApp->GetNetworkManager() : nullptr;
	}
	m_pNetwork = pNetwork;
	JoinChannel(false);
	m_pPhysics = new CPhysics();
	// This count is taken by hand and given back by the Release in the destructor.
	m_pPhysics->AddRef();
}

void CWorld::JoinChannel(bool bTakeOver) {
	// A mailbox that already has a manager counts as registered, so further calls change nothing.
	if (!m_pNetwork || m_messageMailbox.m_pManager)
		return;
	// Game states keep a world beside the one being played (the world map,
	// a stand-in for a state that left); only one of them needs the channel
	// until a network game starts, and that world takes it over then.
	if (!bTakeOver)
		for (UI32 i = 0; i < m_pNetwork->GetMailboxCount(); ++i)
			if (m_pNetwork->GetMailbox(i)->m_uiId == m_messageMailbox.m_uiId)
				return;
	m_pNetwork->RegisterMailbox(&m_messageMailbox);
}

CWorld::~CWorld() {
	// Entities may outlive the table's references; a link left naming this
	// world would be followed by their next registration.
	for (auto& entry : m_objectsById)
		if (entry.m_Value.m_eKind == ID_ENTITY) {
			// The cast relies on the kind MakeIdEntry stored; no class test is repeated here.
			CWorldEntity* pEntity = static_cast<CWorldEntity*>(entry.m_Value.m_spObject.Get());
			// An entity that has since been tied to another world keeps that link.
			if (pEntity->GetWorld() == this)
				pEntity->ClearWorld();
		}
	m_eventEmitters.RemoveAll();
	m_sceneLocators.RemoveAll();
	// The loop ends because DetachObject unlinks the head each time. An active object passes
	// through the inactive list on the way, but leaves it in the same call.
	while (CWorldObject* pObject = m_activeObjects.GetFirst())
		DetachObject(pObject);
	while (CWorldObject* pObject = m_inactiveObjects.GetFirst())
		DetachObject(pObject);
	m_spSceneRoot.Release();
	// This pointed into the scene released just above.
	m_pObjectGroup = nullptr;
	// Queued objects still own collision bodies; they let them go while the
	// collision system is whole, before Clear deletes what is filed.
	FlushRemovalQueue();
	// The physics leaves the collision system's events before it goes.
	m_pPhysics->Release();
	m_pPhysics = nullptr;
	m_renderContext.m_PassState.m_pStaticCollision = nullptr;
	if (m_spCollision) {
		m_spCollision->Clear();
		m_spCollision.Release();
	}
	// A world that JoinChannel turned away never registered its mailbox, so it has nothing to take
	// back.
	if (m_pNetwork && m_messageMailbox.m_pManager == m_pNetwork)
		m_pNetwork->UnregisterMailbox(&m_messageMailbox);
}

// ---- ids ------------------------------------------------------------------------------

UI32 CWorld::TakeLocalId() {
	const UI32 id = m_uiNextLocalId++;
	// A network game keeps only the low 16 bits, which leaves the peer's bits at zero: a counter
	// of 0x10005 gives id 5.
	return m_bNetworked ? (id & 0xFFFF) : id;
}

UI32 CWorld::TakeNetworkId() {
	// Outside a network game both kinds of id come from the same counter, so a local and a network
	// id never meet.
	if (!m_bNetworked)
		return m_uiNextLocalId++;
	// The peer fills bits 16 to 23 and the counter the 16 below: peer 2 with counter 5 gives
	// 0x20005.
	const UI32 id = ((m_uiNetworkPeer & 0xFF) << 16) | (m_uiNextNetworkId & 0xFFFF);
	++m_uiNextNetworkId;
	return id;
}

// Ids handed out before this call keep their old form; only later ones follow the new mode. The
// host's peer number is written only on the host itself, and switching networking off leaves the
// mailbox registered.
void CWorld::SetNetworkGame(bool bNetworked, UI32 uiPeer, bool bHost) {
	m_bNetworked = bNetworked;
	m_uiNetworkPeer = uiPeer;
	m_bNetworkHost = bHost;
	if (bHost)
		m_uiHostPeer = uiPeer;
	if (bNetworked)
		JoinChannel(true);
}

// The kind is worked out once, when the entry is filed, so later readers can cast by m_eKind
// alone. The first class that fits wins.
CWorld::SIdEntry CWorld::MakeIdEntry(CRefObject* pObject) {
	SIdEntry entry;
	entry.m_spObject = pObject;
	// In the order deliveries always tested the kinds.
	if (IsKindOf(pObject, &CWorldObject::s_ClassDesc))
		entry.m_eKind = ID_OBJECT;
	else if (IsKindOf(pObject, &CWorldEntity::s_ClassDesc))
		entry.m_eKind = ID_ENTITY;
	else if (IsKindOf(pObject, &CWorldPlayer::s_ClassDesc))
		entry.m_eKind = ID_PLAYER;
	return entry;
}

// The pointer carries no count of its own; a caller that may trigger a removal has to hold the
// object itself.
IObject* CWorld::FindById(UI32 uiId) const {
	const SIdEntry* pEntry = FindIdEntry(uiId);
	return pEntry ? pEntry->m_spObject.Get() : nullptr;
}

// An id that belongs to a player or an entity gives null, just like an unknown one.
CWorldObject* CWorld::FindObjectById(UI32 uiId) const {
	IObject* pFound = FindById(uiId);
	return IsKindOf(pFound, &CWorldObject::s_ClassDesc) ? static_cast<CWorldObject*>(pFound) : nullptr;
}

DBRef CWorld::ResolveNode(const char* pszPath) const {
	CDatabase* pDatabase = m_def.GetDatabase();
	if (!pDatabase || !pszPath)
		return DBRef();
	// The path starts at the database root, not at the world's own node.
	return pDatabase->GetRoot().ResolvePath(pszPath);
}

// ---- lists ----------------------------------------------------------------------------

void CWorld::Activate(CWorldObject* pObject) {
	if (!pObject || pObject->GetList() == &m_activeObjects)
		return;
	m_activeObjects.Append(pObject);
	// While a walk runs its last object the cursor is null. Pointing it at the newcomer lets the
	// same walk still reach it.
	if (!m_pUpdateCursor)
		m_pUpdateCursor = pObject;
}

void CWorld::Deactivate(CWorldObject* pObject) {
	if (!pObject || pObject->GetList() == &m_inactiveObjects)
		return;
	// The cursor must move on before the append: afterwards GetNext would no longer name the
	// successor in the active list.
	if (m_pUpdateCursor == pObject)
		m_pUpdateCursor = pObject->GetNext();
	m_inactiveObjects.Append(pObject);
}

bool CWorld::IsActive(const CWorldObject* pObject) const {
	return pObject && pObject->GetList() == &m_activeObjects;
}

// ---- creation -------------------------------------------------------------------------

CWorldObject* CWorld::InstantiateObject(const DBRef& def, UI32 uiId) {
	if (!m_pObjectFactory)
		return nullptr;
	TSmartPtr<CSerializable> spMade = m_pObjectFactory->Create(def.GetTypeName().GetText());
	if (!IsKindOf(spMade, &CWorldObject::s_ClassDesc))
		return nullptr;
	TSmartPtr<CWorldObject> spObject(static_cast<CWorldObject*>(spMade.Get()));
	if (uiId == LOCAL_ID)
		uiId = TakeLocalId();
	// Attaching comes before filing, so a refusal here leaves no trace in the table or the lists.
	if (!spObject->AttachToWorld(def, uiId, this))
		return nullptr;
	if (!m_objectsById.Insert(uiId, MakeIdEntry(spObject.Get())))
		return nullptr;
	m_inactiveObjects.Append(spObject);
	// The local reference ends here; from now on the table entry keeps the object alive.
	return spObject;
}

CWorldObject* CWorld::CreateObject(const DBRef& def, const CWorldLocator* pLocator, UI32 uiId) {
	// Creation is refused while FLAG_RENDERING is set, so no object joins the world during
	// PrepareRender or culling.
	if (!def.IsValid() || (m_uiFlags & FLAG_RENDERING) || !m_spSceneRoot)
		return nullptr;
	CWorldObject* pObject = InstantiateObject(def, uiId);
	if (!pObject)
		return nullptr;
	TSmartPtr<CWorldObject> hold(pObject);
	if (!pObject->Spawn(pLocator)) {
		// Spawn failed after the object was filed, so the id entry and the list link have to be
		// undone.
		DetachObject(pObject);
		return nullptr;
	}
	// Spawn may have removed the object itself.
	if (pObject->GetList() != &m_inactiveObjects && pObject->GetList() != &m_activeObjects)
		return nullptr;
	// The object joins the scene group only after Spawn succeeded, so one discarded above was
	// never added here.
	if (pObject->GetSpatial() && m_pObjectGroup)
		m_pObjectGroup->AddChild(pObject);
	return pObject;
}

CWorldObject* CWorld::Spawn(const DBRef& def, const CWorldLocator* pLocator) {
	// The id is drawn before CreateObject checks anything, so a refused spawn still uses one up.
	return CreateObject(def, pLocator, TakeNetworkId());
}

CWorldObject* CWorld::SpawnLocal(const DBRef& def, const CWorldLocator* pLocator) {
	return CreateObject(def, pLocator, TakeLocalId());
}

// ---- removal --------------------------------------------------------------------------

void CWorld::DetachObject(CWorldObject* pObject) {
	// A killed object is already waiting in the queue; the early return stops it from being queued
	// twice.
	if (!pObject || pObject->IsKilled())
		return;
	// The table's reference is dropped below and may be the last one.
	TSmartPtr<CWorldObject> hold(pObject);
	Deactivate(pObject);
	// During a contact callback the model must outlive the dispatch, so its release waits for
	// FlushRemovalQueue and the queue holds the object until then.
	if ((m_uiFlags & FLAG_CONTACTS) || (pObject->GetObjectFlags() & CWorldObject::FLAG_DEFER_RELEASE)) {
		pObject->Kill();
		m_removalQueue.Add(TSmartPtr<CRefObject>(pObject));
	} else {
		pObject->ReleaseModel();
	}
	// From here GetList names neither object list, which is how CreateObject notices that Spawn
	// removed its own object.
	pObject->Unlink();
	m_objectsById.Remove(pObject->GetId(), SIdEntry{TSmartPtr<CRefObject>(pObject)});
}

void CWorld::RemoveObject(CWorldObject* pObject) {
	if (!pObject)
		return;
	TSmartPtr<CWorldObject> hold(pObject);
	// An object still inside its own Spawn is not yet a child of the group, hence the check of the
	// parent.
	if (pObject->GetSpatial() && m_pObjectGroup && pObject->GetParentGroup() == m_pObjectGroup)
		m_pObjectGroup->RemoveChild(pObject);
	DetachObject(pObject);
}

void CWorld::RemoveObjectById(UI32 uiId) { RemoveObject(FindObjectById(uiId)); }

void CWorld::RemoveObjectsOfClass(const SClassDesc* pClass) {
	for (TDoubleLinkList<CWorldObject>* pList : {&m_activeObjects, &m_inactiveObjects}) {
		CWorldObject* pObject = pList->GetFirst();
		while (pObject) {
			// The successor is taken first; a removal may also take it out, so
			// it is held while the current one goes.
			TSmartPtr<CWorldObject> spNext(pObject->GetNext());
			if (IsKindOf(pObject, pClass))
				RemoveObject(pObject);
			pObject = spNext && spNext->GetList() == pList ? spNext.Get() : nullptr;
		}
	}
}

// The time runs down in UpdateDelayedRemovals, so even a delay of zero waits for that call.
void CWorld::RemoveObjectDelayed(CWorldObject* pObject, Real fDelay) {
	SDelayedRemoval entry;
	entry.m_fTime = fDelay;
	entry.m_Object = pObject;
	m_delayedRemovals.Add(entry);
}

void CWorld::RemoveObjectByIdDelayed(UI32 uiId, Real fDelay) {
	if (CWorldObject* pObject = FindObjectById(uiId))
		RemoveObjectDelayed(pObject, fDelay);
}

bool CWorld::CancelRemoval(UI32 uiId) {
	CWorldObject* pObject = FindObjectById(uiId);
	bool bRemoved = false;
	// Going backwards means the entry moved into slot i from the end has already been checked.
	// Each entry for the object goes, not just the first.
	for (UI32 i = m_delayedRemovals.GetCount(); i-- > 0;) {
		if (m_delayedRemovals[i].m_Object.Get() != pObject)
			continue;
		const UI32 last = m_delayedRemovals.GetCount() - 1;
		if (i != last)
			m_delayedRemovals[i] = m_delayedRemovals[last];
		m_delayedRemovals.RemoveAt(last);
		bRemoved = true;
	}
	return bRemoved;
}

void CWorld::UpdateDelayedRemovals(Real dt) {
	UI32 i = 0;
	while (i < m_delayedRemovals.GetCount()) {
		SDelayedRemoval& entry = m_delayedRemovals[i];
		CWorldObject* pObject = entry.m_Object.Get();
		bool bErase = !pObject;
		if (pObject) {
			// With a delay of 0.05 and a dt of 0.02 the time runs 0.03, 0.01, -0.01, so the object
			// goes on the third update.
			entry.m_fTime -= dt;
			bErase = entry.m_fTime <= 0.0f;
		}
		if (!bErase) {
			++i;
			continue;
		}
		TSmartPtr<CWorldObject> hold(pObject);
		const UI32 last = m_delayedRemovals.GetCount() - 1;
		// The last entry fills the gap: A B C D without B becomes A D C. The index stays put, so D
		// gets its countdown in this pass too.
		if (i != last)
			m_delayedRemovals[i] = m_delayedRemovals[last];
		m_delayedRemovals.RemoveAt(last);
		// The entry is erased before the removal runs, because that may itself add or cancel
		// delayed removals and change the array.
		if (pObject)
			RemoveObject(pObject);
	}
}

void CWorld::FlushRemovalQueue() {
	// Taken out first: a release may queue further removals.
	TArray<TSmartPtr<CRefObject>> queue;
	// Repeats until a whole round of releases has queued nothing new.
	while (m_removalQueue.GetCount() > 0) {
		queue.RemoveAll();
		for (UI32 i = 0; i < m_removalQueue.GetCount(); ++i)
			queue.Add(m_removalQueue[i]);
		m_removalQueue.RemoveAll();
		for (UI32 i = 0; i < queue.GetCount(); ++i) {
			CRefObject* pQueued = queue[i];
			if (IsKindOf(pQueued, &CWorldObject::s_ClassDesc))
				static_cast<CWorldObject*>(pQueued)->ReleaseModel();
			else if (IsKindOf(pQueued, &CWorldPlayer::s_ClassDesc))
				static_cast<CWorldPlayer*>(pQueued)->OnReleased();
		}
	}
}

// ---- players --------------------------------------------------------------------------

CWorldPlayer* CWorld::CreatePlayer(const DBRef& def, UI32 uiId) {
	if ((m_uiFlags & FLAG_RENDERING) || !m_pPlayerFactory || !def.IsValid())
		return nullptr;
	TSmartPtr<CSerializable> spMade = m_pPlayerFactory->Create(def.GetTypeName().GetText());
	if (!IsKindOf(spMade, &CWorldPlayer::s_ClassDesc))
		return nullptr;
	TSmartPtr<CWorldPlayer> spPlayer(static_cast<CWorldPlayer*>(spMade.Get()));
	// Unlike an object, a player without a given id draws a network id, so in a network game it
	// carries the peer number.
	if (uiId == LOCAL_ID)
		uiId = TakeNetworkId();
	spPlayer->m_def = def;
	spPlayer->m_uiId = uiId;
	spPlayer->m_pWorld = this;
	// Setup runs before the player is filed; a failure drops the only reference and the player
	// with it.
	if (!spPlayer->Setup() || !m_objectsById.Insert(uiId, MakeIdEntry(spPlayer.Get())))
		return nullptr;
	m_players.Append(spPlayer);
	if (!m_pPlayerCursor)
		m_pPlayerCursor = spPlayer;
	return spPlayer;
}

void CWorld::RemovePlayer(CWorldPlayer* pPlayer) {
	// A player of another world, or one already removed, is in a different list or none, so
	// OnReleased is not run twice.
	if (!pPlayer || pPlayer->GetList() != &m_players)
		return;
	TSmartPtr<CWorldPlayer> hold(pPlayer);
	// Inside a contact callback OnReleased waits for the flush, and the queue holds the player
	// meanwhile.
	if (m_uiFlags & FLAG_CONTACTS)
		m_removalQueue.Add(TSmartPtr<CRefObject>(pPlayer));
	else
		pPlayer->OnReleased();
	if (m_pPlayerCursor == pPlayer)
		m_pPlayerCursor = pPlayer->GetNext();
	pPlayer->Unlink();
	m_objectsById.Remove(pPlayer->m_uiId, SIdEntry{TSmartPtr<CRefObject>(pPlayer)});
}

void CWorld::RemovePlayerById(UI32 uiId) {
	IObject* pFound = FindById(uiId);
	if (IsKindOf(pFound, &CWorldPlayer::s_ClassDesc))
		RemovePlayer(static_cast<CWorldPlayer*>(pFound));
}

const CWorldPlayer* CWorld::GetNextPlayer(const CWorldPlayer* pPlayer) const {
	// Null starts the walk at the first player, and the last player's successor ends it.
	return pPlayer ? pPlayer->GetNext() : m_players.GetFirst();
}

CWorldPlayer* CWorld::GetNextPlayer(CWorldPlayer* pPlayer) { return pPlayer ? pPlayer->GetNext() : m_players.GetFirst(); }

// ---- entities -------------------------------------------------------------------------

void CWorld::AddEntity(CWorldEntity* pEntity) {
	// Id 0 means the entity has none and cannot be filed.
	if (!pEntity || pEntity->GetId() == 0)
		return;
	// The caller may hold no count of its own: the entity lives through a
	// failed insertion too.
	TSmartPtr<CWorldEntity> hold(pEntity);
	m_objectsById.Insert(pEntity->GetId(), MakeIdEntry(pEntity));
	pEntity->SetWorld(this);
}

void CWorld::RemoveEntity(CWorldEntity* pEntity) {
	if (!pEntity || pEntity->GetId() == 0)
		return;
	pEntity->ClearWorld();
	TSmartPtr<CWorldEntity> hold(pEntity);
	m_objectsById.Remove(pEntity->GetId(), SIdEntry{TSmartPtr<CRefObject>(pEntity)});
}

} // namespace vorn
