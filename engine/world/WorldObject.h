/*
 * WorldObject.h: what lives in a CWorld. CWorldObject is at once a scene
 * object (it forwards the scene passes to its model), a node of one of the
 * world's object lists and a receiver of contacts (ICollider); CWorldActor
 * adds a weakly linked controller that hears of its placement, release and
 * contacts; CWorldLocator is the named placement an object spawns at and
 * the spawn message carries. SContactInfo is the record of one contact.
 * Objects are made by the world's "worldobject" factory and held by its id
 * table; others keep weak links or counted references. Main thread only.
 */
#pragma once

#include "engine/core/containers/Link.h"
#include "engine/core/math/Matrix.h"
#include "engine/db/DBRef.h"
#include "engine/scene/objects/SGObject.h"

namespace vorn {

class CCollisionBody;
class CRigidbody;
class CWorld;
class CWorldMsg;
struct SColHit;
struct SContactInfo;

// The contact side of a world object; the world picks the call (see
// CWorld::OnContact).
class ICollider {
public:
	virtual void OnContact(const SContactInfo& info) = 0;
	// One of the object's bodies touches a rigid body, or null when the
	// touching side is the rigid body's own object.
	virtual void OnRigidbodyTouch(CRigidbody* pBody) = 0;
	virtual void OnBodyTouch(class CWorldObject* pOther, CCollisionBody* pOwn, CCollisionBody* pOtherBody) = 0;
	virtual void OnTouch(class CWorldObject* pOther) = 0;

protected:
	~ICollider() = default;
};

struct SContactInfo {
	SColHit* m_pHit = nullptr;
	// Side A's movement since the last contact pass minus side B's.
	Vec3f m_vDisplacement;
	// The displacement over the fixed physics step.
	Vec3f m_vVelocity;
	class CWorldObject* m_pObjectA = nullptr;
	CRigidbody* m_pRigidbodyA = nullptr;
	CCollisionBody* m_pBodyA = nullptr;
	class CWorldObject* m_pObjectB = nullptr;
	CRigidbody* m_pRigidbodyB = nullptr;
	CCollisionBody* m_pBodyB = nullptr;
};

class CWorldLocator : public CMetaData {
	VORN_DECLARE_SERIALIZABLE(CWorldLocator)
public:
	CWorldLocator() : m_transform(Matrix43::Identity()) {}
	// Copies the placement, not the metadata parameters.
	CWorldLocator(const CWorldLocator& other);
	CWorldLocator& operator=(const CWorldLocator& other);

	// Name, transform and the value list; the definition and the source are
	// not streamed. A value count of 0 fails; values past the first are
	// read and dropped.
	bool Read(CStreamReader& reader) override;
	bool Write(CStreamWriter& writer) const override;
	const String& GetName() const override { return m_strName; }

	String m_strName;
	Matrix43 m_transform;
	DBRef m_def;
	TWeakRef<CRefObject> m_pSource;
	// Bit 0: the locator was made at run time rather than read from a level.
	UI32 m_uiValue = 0;
};

class CWorldObject : public CSGObject, public TDoubleLink<CWorldObject>, public ICollider {
	VORN_DECLARE_SERIALIZABLE(CWorldObject)
public:
	static constexpr UI32 FLAG_UPDATE_SCENE = 1;
	static constexpr UI32 FLAG_KILLED = 2;
	static constexpr UI32 FLAG_DEFER_RELEASE = 4;

	CWorldObject() {}
	~CWorldObject() override;

	// The scene passes reach the model only through these; a hidden object
	// or one without a model passes nothing on.
	void Update(Real dt) override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	void UpdateDirtyTransforms() override;
	const CSpatial* GetSpatial() const override;
	CSpatial* GetSpatial() override;
	UI32 UpdateTransform(CSGCamera* pCamera, const STransform& parentWorld, UI32 uiFlags) override;

	TSmartPtr<CSGObject> GetModel() const { return m_spModel; }
	// The model's own world transform, brought up to date first (the model
	// hangs below no node); the identity without a spatial model.
	Matrix43 GetWorldTransform() const;
	// Reads "update_scene" of the definition; subclasses build their model
	// and state here. False makes the world drop the object.
	virtual bool Setup();
	virtual void ReleaseModel();
	virtual void Kill() { m_uiObjectFlags |= FLAG_KILLED; }
	// The base takes only spawn messages: they place the object anew.
	virtual void OnWorldMessage(CWorldMsg& msg);
	// False makes the world drop the object.
	virtual bool Spawn(const CWorldLocator* pLocator);
	// The base takes only a non-empty name; subclasses place themselves.
	virtual void SetFromLocator(const CWorldLocator* pLocator);
	virtual void Tick(Real dt) { (void)dt; }
	virtual void PrepareRender() {}
	// Stamps this object as the sender and hands the message to the world.
	virtual void SendMessage(CWorldMsg& msg, UI32 uiTarget);
	virtual void SetDefinition(const DBRef& def) { m_def = def; }

	void OnContact(const SContactInfo& info) override { (void)info; }
	void OnRigidbodyTouch(CRigidbody* pBody) override { (void)pBody; }
	void OnBodyTouch(CWorldObject* pOther, CCollisionBody* pOwn, CCollisionBody* pOtherBody) override;
	void OnTouch(CWorldObject* pOther) override { (void)pOther; }

	// The world's side: definition, id and world, then Setup's answer.
	bool AttachToWorld(const DBRef& def, UI32 uiId, CWorld* pWorld);
	UI32 GetId() const { return m_uiId; }
	CWorld* GetWorld() const { return m_pWorld; }
	DBRef GetDef() const { return m_def; }
	bool IsActive() const;
	bool IsKilled() const { return (m_uiObjectFlags & FLAG_KILLED) != 0; }
	UI32 GetObjectFlags() const { return m_uiObjectFlags; }
	void SetObjectFlags(UI32 uiFlags) { m_uiObjectFlags = uiFlags; }

protected:
	TSmartPtr<CSGObject> m_spModel;
	DBRef m_def;
	// The object's own flag word (FLAG_*); CSGObject's m_uiFlags is the
	// scene's hidden and view bits.
	UI32 m_uiObjectFlags = 0;
	UI32 m_uiId = 0;
	CWorld* m_pWorld = nullptr;
};

// What drives an actor from outside; the actor links it weakly.
class IWorldActorController : public CRefObject {
public:
	virtual void OnPlaced(const CWorldLocator* pLocator) = 0;
	virtual void OnReleased() = 0;
	virtual void OnContact(const SContactInfo& info) = 0;
};

class CWorldActor : public CWorldObject {
	VORN_DECLARE_SERIALIZABLE(CWorldActor)
public:
	void ReleaseModel() override;
	void SetFromLocator(const CWorldLocator* pLocator) override;
	// Only a living controller hears of contacts.
	void OnContact(const SContactInfo& info) override;

	void SetController(IWorldActorController* pController) { m_pController = pController; }
	IWorldActorController* GetController() const { return m_pController.Get(); }

private:
	TWeakRef<IWorldActorController> m_pController;
};

} // namespace vorn
