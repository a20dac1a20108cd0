/*
 * World.h: CWorld, the engine's world of one level. It owns the level's
 * scene (a copy of the level's scene resource), the objects, players and
 * entities living in it by id, the collision system, and the mailbox
 * "WRLDwmsg" on which world messages travel between peers. Objects enter
 * through CreateObject (Spawn, SpawnLocal, SpawnFromScene) and leave only
 * through DetachObject; a removal while contacts are dispatched keeps the
 * object, and its model, until the next Update.
 * The id table holds the world's one count of each object; the world holds
 * a further count across every call it makes into an object, so an object
 * may remove itself from any of its callbacks. Main thread only.
 *
 * Sources: WorldObjects.cpp (ids, lists, removal), WorldUpdate.cpp (update,
 * rendering, contacts), WorldMessages.cpp (the message channel),
 * WorldScene.cpp (Init and the level scene), WorldEvents.cpp (reactions to
 * animation events).
 */
#pragma once

#include "engine/core/containers/Map.h"
#include "engine/core/object/Event.h"
#include "engine/online/NetworkManager.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/anim/AnimationInstance.h"
#include "engine/scene/objects/SGPassObjects.h"
#include "engine/world/WorldEntity.h"
#include "engine/world/WorldEvent.h"
#include "engine/world/WorldMessage.h"
#include "engine/world/WorldObject.h"
#include "engine/world/WorldPlayer.h"
#include "engine/world/particles/ParticleEmitter.h"

namespace vorn {

class CAudioManager;
class CCollision;
class CObjectFactory;
class CParticleEmitter;
class CParticleManager;
class CPhysics;
class CSGCamera;
class CSGGroup;
struct CColContact;

// A removal that waits; the object is linked weakly, so one that died
// meanwhile is simply dropped.
struct SDelayedRemoval {
	Real m_fTime = 0.0f;
	TWeakRef<CWorldObject> m_Object;
};

// What the device counts while the world's scene is drawn, with the two
// words the world keeps beside it.
struct SWorldRenderStats : SRenderStats {
	UI32 m_uiReserved = 0;
	UI32 m_uiMask = 0xFFFFFFFFu;
};

class CWorld : public CRefObject {
	VORN_DECLARE_CLASS()
public:
	static constexpr UI32 LOCAL_ID = 0xFFFFFFFFu;
	// m_uiFlags: a render pass runs; contact callbacks are being dispatched.
	static constexpr UI32 FLAG_RENDERING = 1;
	static constexpr UI32 FLAG_CONTACTS = 2;
	// The fixed physics step contacts measure their velocity over.
	static constexpr Real PHYSICS_STEP = 1.0f / 60.0f;

	// The mailbox registers with this network manager, or with the engine
	// application's when none is given.
	explicit CWorld(CNetworkManager* pNetwork = nullptr);
	~CWorld() override;

	// ---- set-up from the level (WorldScene.cpp) ----
	virtual bool Init(const DBRef& def);

	// ---- entities and players (WorldObjects.cpp) ----
	// A new entry in front of the id's chain, whatever the table holds, then
	// the entity's link; nothing for a null entity or id 0.
	virtual void AddEntity(CWorldEntity* pEntity);
	// Clears the link, then drops the newest entry of this id and entity
	// (none when there is no such entry); the entity may die on return.
	virtual void RemoveEntity(CWorldEntity* pEntity);
	virtual CWorldPlayer* CreatePlayer(const DBRef& def, UI32 uiId);
	virtual void RemovePlayerById(UI32 uiId);
	virtual void RemovePlayer(CWorldPlayer* pPlayer);
	virtual const CWorldPlayer* GetNextPlayer(const CWorldPlayer* pPlayer) const;
	virtual CWorldPlayer* GetNextPlayer(CWorldPlayer* pPlayer);

	// ---- objects (WorldObjects.cpp, WorldScene.cpp) ----
	virtual void SpawnFromScene(CSGGroup* pGroup, bool bSkipHidden);
	// A new object of the definition's "type" from the "worldobject"
	// factory, spawned at the locator; LOCAL_ID takes the next local id, and
	// a taken id is not refused (the newest entry is found first). Null,
	// with nothing left behind, during a render pass, without a scene root,
	// for an unknown type, a class that is no world object, or a false
	// Setup or Spawn.
	virtual CWorldObject* CreateObject(const DBRef& def, const CWorldLocator* pLocator, UI32 uiId);
	// Take their id before anything is tested, so a failed creation uses it up.
	virtual CWorldObject* Spawn(const DBRef& def, const CWorldLocator* pLocator);
	virtual CWorldObject* SpawnLocal(const DBRef& def, const CWorldLocator* pLocator);
	virtual void RemoveObjectById(UI32 uiId);
	virtual void RemoveObject(CWorldObject* pObject);
	virtual void RemoveObjectsOfClass(const SClassDesc* pClass);
	virtual bool CancelRemoval(UI32 uiId);
	virtual void RemoveObjectByIdDelayed(UI32 uiId, Real fDelay);
	virtual void RemoveObjectDelayed(CWorldObject* pObject, Real fDelay);

	// ---- messages (WorldMessages.cpp) ----
	virtual void SendMessage(CWorldMsg& msg);

	// ---- frame (WorldUpdate.cpp) ----
	virtual void Update(Real dt);
	virtual void Render(CSGCamera* pCamera, bool bDrawNow);
	virtual void BeginRender(CSGCamera* pCamera, bool bDrawNow);
	virtual void RenderScene(CSGCamera* pCamera, bool bDrawNow);

	// ---- scene and collision (WorldScene.cpp) ----
	virtual bool BuildScene();
	virtual TSmartPtr<CCollision> CreateCollision();
	virtual void OnContact(CColContact& contact);
	virtual void OnHit(const SContactInfo& info) { (void)info; }

	// ---- the rest of the interface ----
	void Activate(CWorldObject* pObject);
	void Deactivate(CWorldObject* pObject);
	bool IsActive(const CWorldObject* pObject) const;
	// The first entry of the id, of any kind; null when there is none.
	IObject* FindById(UI32 uiId) const;
	CWorldObject* FindObjectById(UI32 uiId) const;
	DBRef ResolveNode(const char* pszPath) const;
	void DispatchMessage(CWorldMsg& msg);
	void OnNetMessage(Event_NetMsg& event);
	// ---- reactions to animation events (WorldEvents.cpp) ----
	// Runs the event's prepared CWorldEvent, or the reactions its name has
	// under "game_events"; an event without either costs one lookup. Only
	// events of this world's own animations are run (see HoldsSceneNode):
	// other worlds live beside it (the world map's, an interface's empty
	// one). An event that names neither its animation nor a source node is
	// no scene's, and every world runs it.
	void OnAnimationEvent(CAnimationEvent& event);
	// True for a node inside the world's scene or inside the model of one
	// of its objects (a model hangs below no node of the scene).
	bool HoldsSceneNode(const CSGObject* pNode) const;
	// False when "game_events" has no child of the event's name.
	bool ParseEvent(const CAnimationEvent& event, CWorldEvent& out);
	bool RunEvent(const CAnimationEvent& event, const CWorldEvent& actions);
	// The managers the reactions play sounds and start particles on, and the
	// particles bounce with the world's collision on: the engine
	// application's unless set before Init.
	void SetEventManagers(CAudioManager* pAudio, CParticleManager* pParticles);
	CAudioManager* GetEventAudio() const;
	CParticleManager* GetEventParticles() const;
	UI32 GetEventEmitterCount() const { return m_eventEmitters.GetCount(); }
	// Builds bodies for the subtree's nodes that carry "vorn_eCollisionType"
	// and puts them in front of the chain.
	void BuildCollisionFromScene(CSGObject* pNode, CCollisionBody*& pChain, CSGObject* pParent, bool bBindToNode);
	void CollectLocators(CSGGroup* pGroup, bool bSkipHidden);
	DBRef FindSpawnDefinition(const String& name) const;

	// Set when a network game starts. With the peer byte 0 a network id and
	// a local id may coincide; the ids stay as they are, as peers expect.
	void SetNetworkGame(bool bNetworked, UI32 uiPeer, bool bHost);
	// The peer number of the game's host, which alone may send host-only
	// messages; the host's own world knows it from SetNetworkGame.
	void SetNetworkHostPeer(UI32 uiPeer) { m_uiHostPeer = uiPeer; }
	bool IsNetworked() const { return m_bNetworked; }
	bool IsNetworkHost() const { return m_bNetworkHost; }
	UI32 GetNetworkPeer() const { return m_uiNetworkPeer; }
	UI32 GetNextLocalId() const { return m_uiNextLocalId; }
	UI32 GetNextNetworkId() const { return m_uiNextNetworkId; }
	SNetMailbox& GetMailbox() { return m_messageMailbox; }

	CCollision* GetCollision() const { return m_spCollision; }
	CPhysics* GetPhysics() const { return m_pPhysics; }
	CSGGroup* GetSceneRoot() const { return m_spSceneRoot; }
	CSGGroup* GetObjectGroup() const { return m_pObjectGroup; }
	const DBRef& GetDef() const { return m_def; }
	const DBRef& GetGameEvents() const { return m_gameEvents; }
	CObjectFactory* GetMessageFactory() const { return m_pMessageFactory; }
	SSGRenderContext& GetRenderContext() { return m_renderContext; }
	const SWorldRenderStats& GetRenderStats() const { return m_renderStats; }
	UI32 GetFlags() const { return m_uiFlags; }
	UI32 GetObjectCount() const { return UI32(m_activeObjects.GetCount() + m_inactiveObjects.GetCount()); }
	UI32 GetActiveCount() const { return UI32(m_activeObjects.GetCount()); }
	UI32 GetPlayerCount() const { return UI32(m_players.GetCount()); }
	UI32 GetRemovalQueueCount() const { return m_removalQueue.GetCount(); }
	UI32 GetDelayedRemovalCount() const { return m_delayedRemovals.GetCount(); }
	const TArray<TSmartPtr<CWorldLocator>>& GetSceneLocators() const { return m_sceneLocators; }
	const TArray<DBRef>& GetSpawnSearchPath() const { return m_spawnSearchPath; }
	Real GetDeltaTime() const { return m_fDeltaTime; }
	Real GetInvDeltaTime() const { return m_fInvDeltaTime; }
	Real GetFrameScale() const { return m_fFrameScale; }
	void SetPhysicsAfterObjects(bool bAfter) { m_bPhysicsAfterObjects = bAfter; }

protected:
	// Registers the mailbox unless it is; another world's mailbox of the
	// same id keeps the channel unless bTakeOver.
	void JoinChannel(bool bTakeOver);
	UI32 TakeLocalId();
	UI32 TakeNetworkId();
	CWorldObject* InstantiateObject(const DBRef& def, UI32 uiId);
	void DetachObject(CWorldObject* pObject);
	void UpdateDelayedRemovals(Real dt);
	void FlushRemovalQueue();
	// Runs one ICollider call with the contact flag set on the object's world.
	template <class F> void CallCollider(CWorldObject* pObject, F call);
	void StepPhysics(Real dt);
	// Lets go of the reactions' emitters that are done: duration over, not
	// kept on by visibility, no particle left.
	void ReleaseFinishedEmitters();

	DBRef m_def;
	TSmartPtr<CSGGroup> m_spSceneRoot;
	CSGGroup* m_pObjectGroup = nullptr;
	SSGRenderContext m_renderContext;
	DBRef m_gameEvents;
	CObjectFactory* m_pPlayerFactory = nullptr;
	CObjectFactory* m_pObjectFactory = nullptr;
	CObjectFactory* m_pMessageFactory = nullptr;
	// An entry of the id table: the world's count of the object and its
	// kind, found once on entry so that a delivery walks no class chain.
	// Entries are told apart by their object alone.
	enum EIdKind : UI32 { ID_OTHER, ID_OBJECT, ID_ENTITY, ID_PLAYER };
	struct SIdEntry {
		TSmartPtr<CRefObject> m_spObject;
		EIdKind m_eKind = ID_OTHER;
		CRefObject* Get() const { return m_spObject.Get(); }
		bool operator==(const SIdEntry& other) const { return m_spObject.Get() == other.m_spObject.Get(); }
	};
	static SIdEntry MakeIdEntry(CRefObject* pObject);
	// The newest entry of the id, uncounted; null when there is none.
	const SIdEntry* FindIdEntry(UI32 uiId) const;

	// 4096 buckets: sequential ids fold one to a bucket up to 4096, so a
	// lookup stays one step long however many objects a level holds.
	typedef TMap<UI32, SIdEntry, TStdHash<12>> IdTable;
	IdTable m_objectsById;
	TArray<TSmartPtr<CRefObject>> m_removalQueue;
	CWorldObject* m_pUpdateCursor = nullptr;
	TDoubleLinkList<CWorldObject> m_activeObjects;
	TDoubleLinkList<CWorldObject> m_inactiveObjects;
	CWorldPlayer* m_pPlayerCursor = nullptr;
	TDoubleLinkList<CWorldPlayer> m_players;
	TSmartPtr<CCollision> m_spCollision;
	TArray<DBRef> m_spawnSearchPath;
	TArray<TSmartPtr<CWorldLocator>> m_sceneLocators;
	TArray<SDelayedRemoval> m_delayedRemovals;
	UI32 m_uiNextLocalId = 1;
	UI32 m_uiNextNetworkId = 1;
	UI32 m_uiNetworkPeer = 0;
	UI32 m_uiHostPeer = 0;
	bool m_bNetworked = false;
	bool m_bNetworkHost = false;
	UI32 m_uiFlags = 0;
	SWorldRenderStats m_renderStats;
	TEventListener<CAnimationEvent> m_animationListener;
	SNetMailbox m_messageMailbox;
	CNetworkManager* m_pNetwork = nullptr;
	Real m_fDeltaTime = 0.0f;
	Real m_fInvDeltaTime = 0.0f;
	Real m_fFrameScale = 0.0f;
	CPhysics* m_pPhysics = nullptr;
	bool m_bPhysicsAfterObjects = false;
	TEventListener<CColContact> m_contactListener;
	TEventListener<Event_NetMsg> m_netListener;
	// The particle reactions' emitters: the manager lists them uncounted, so
	// the world holds them until they are done, or until it goes.
	TArray<TSmartPtr<CParticleEmitter>> m_eventEmitters;
	CAudioManager* m_pEventAudio = nullptr;
	CParticleManager* m_pEventParticles = nullptr;

	// The render passes' static-collision query, answered from the
	// collision system.
	class CStaticQuery : public ISGStaticCollision {
	public:
		explicit CStaticQuery(CWorld* pWorld) : m_pWorld(pWorld) {}
		TSmartPtr<CSGCandidateList> QueryCandidates(const Vec3f& centre, UI32 uiMask, float fRadius) override;

	private:
		CWorld* m_pWorld;
	};
	CStaticQuery m_staticQuery{this};
};

// Walked in place: every message delivery asks, and Find would hand back a
// counted copy of the entry.
inline const CWorld::SIdEntry* CWorld::FindIdEntry(UI32 uiId) const {
	const IdTable& table = m_objectsById;
	for (UI32 i = table.m_aBuckets[TStdHash<12>::Bucket(uiId)]; i != IdTable::NONE; i = table.m_pLinks[i].m_uiNext)
		if (table.m_pLinks[i].m_Key == uiId)
			return &table.m_pLinks[i].m_Value;
	return nullptr;
}

} // namespace vorn
