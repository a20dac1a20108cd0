/*
 * GameObject.h: CGameObject ("game_obj"), the live object of a placed game
 * object definition (GameObjectDef.h): a crate, a terminal, a generator, a
 * capture marker. It owns its copy of the definition's model and shows the
 * model's state nodes ("intact", "broken", "active", "inactive"), carries
 * collision bodies built from the model, stamps its definition's collision
 * slot for its state into the tile map (0 intact, 1 broken, 2 dormant, 9000
 * none), breaks and is restored, goes dormant, plays "on" and "off",
 * answers flow-script queries and the console's object command, and follows
 * the mission entity its placement node stands for (IGameObjectLink)
 * through the "SOGn" notification. It carries effects and lights (its
 * definition's object effect and those named after its model's "FX_"
 * nodes) and draws itself with its own instance environment: highlighted,
 * outlined and glowing (GameObjectRender.cpp).
 * CGameObject_Map ("game_obj_map") is the same object on the world map;
 * CGameBarrier ("game_barrier") draws the mission barrier it is linked to,
 * fading and growing with the barrier's run.
 * Owned by its world; others keep weak links. Main thread only.
 *
 * Sources: GameObject.cpp (set-up, placement, states), GameObjectCommands.cpp
 * (messages, commands, queries), GameObjectRender.cpp (effects, drawing).
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/db/DBRef.h"
#include "engine/scene/objects/SGSpatial.h"
#include "engine/world/World.h"
#include "game/world/effects/GameFX.h"
#include "game/world/objects/GameObjectDef.h"

namespace vorn {

class CASInstanceEnv;
class CCollisionBody;
class CDatabase;
class CGameWorld;
class CSGAnimation;
class IGameObjectLink;
struct STileCell;

namespace db {
class CDBGameLight;
class CDBGamePersistentEntity;
} // namespace db

// One effect or light carried by an object, following one of its nodes (or
// the object itself) at an offset and direction in that node's axes.
struct SAttachedFX {
	TSmartPtr<CDBGameFX> m_spFX;
	TSmartPtr<db::CDBGameLight> m_spLight;
	TWeakRef<CSGObject> m_Follow;
	Vec3f m_vOffset;
	Vec3f m_vDirection {0.0f, 0.0f, 1.0f};

	CRefObject* GetEffect() const;
};

class CGameObject : public CWorldObject {
	VORN_DECLARE_SERIALIZABLE(CGameObject)
public:
	// Seconds an object that qualifies stays in the update list once drawn,
	// and once broken.
	static constexpr Real ACTIVE_ON_SIGHT = 4.0f;
	static constexpr Real ACTIVE_AFTER_BREAK = 8.0f;

	CGameObject();
	~CGameObject() override;

	// Attached effects follow the hidden bit: lights switch, effects hide.
	bool SetHidden(bool bHidden) override;
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	bool Setup() override;
	void ReleaseModel() override;
	// Only with a live entity link; "SOGn" switches the visual state.
	void OnWorldMessage(CWorldMsg& msg) override;
	void SetFromLocator(const CWorldLocator* pLocator) override;
	void Tick(Real dt) override;

	virtual void ColliderHook() {}
	// The object command's words: 0 the command, 1 the name or pattern, 2
	// the verb, 3 and 4 arguments. False with fewer than three words and
	// for an unknown animation sequence.
	virtual bool HandleCommand(const TArray<String>& words);
	// A dotted flow value's words: 0 the object, 1 the query ("IsBroken",
	// "IsStateOn", any case); 0 for anything else.
	virtual I32 QueryValue(const TArray<String>& words);
	// Game objects take no assignments.
	virtual void AssignValue(const TArray<String>& words, I32 value) {
		(void)words;
		(void)value;
	}
	virtual void TurnOn(CWorldObject* pInstigator, bool bInstant);
	virtual void TurnOff(bool bInstant);
	virtual void Break(CWorldObject* pBreaker);
	virtual void Restore();
	virtual bool HasVerticalGradient() const { return m_bVerticalGradient; }
	// Not broken; a door answers whether it is open.
	virtual bool IsIntact() const { return !m_bBroken; }
	virtual bool IsBreakable() const { return m_bBreakable; }
	virtual bool IsBroken() const { return m_bBroken; }
	virtual bool IsStatic() const { return m_bStatic; }
	virtual void DoBreak();
	virtual void OnCentreChanged(const Vec3f& centre) { (void)centre; }
	// The flag has no use here.
	virtual void SetCollisionState(I32 state, bool bFlag = false);

	void SetDormant(bool bOn);
	void SetTransform(const Matrix43& transform);
	// Rows 0 to 2 of the rotation are the axes; the third is the forward axis.
	void SetTransform(const Matrix33& rotation, const Vec3f& position);
	CGameWorld* GetGameWorld() const;
	// The model as a scene node; null before Setup and after its release.
	CSGNode* GetNode() const;
	Matrix33 GetRotation() const;
	Vec3f GetPosition() const { return GetWorldTransform().Row(3); }
	I32 GetCollisionState() const { return m_iCollisionState; }
	const Vec3f& GetFootprintCentre() const { return m_vFootprintCentre; }
	CDBGameObjectDef* GetObjectDef() const { return m_pObjectDef; }
	CSGAnimation* GetAnimationNode() const;
	// The entity the placement node stands for while it lives.
	IGameObjectLink* GetLink() const;
	I32 GetPowerChannel() const { return m_iPowerChannel; }
	Real GetActiveCountdown() const { return m_fActiveCountdown; }
	bool CanOutline() const { return m_bCanOutline; }

	// The tile map changed a cell under the object (or on its walls); the
	// object reads the flag when it next looks at its footprint.
	void MarkTilesTouched(const STileCell* pCell) {
		(void)pCell;
		m_uiTilesTouched = 1;
	}
	bool AreTilesTouched() const { return m_uiTilesTouched != 0; }
	void ClearTilesTouched() { m_uiTilesTouched = 0; }

	// The glow of the base-camp station the object belongs to, kept for the
	// object's drawing with the station's index.
	void SetStationHighlight(I32 index, Real value) {
		m_iStationIndex = index;
		m_fStationHighlight = value;
	}
	I32 GetStationIndex() const { return m_iStationIndex; }
	Real GetStationHighlight() const { return m_fStationHighlight; }

	// ---- effects and drawing (GameObjectRender.cpp) ----
	// An effect (or, for a light definition, a light) following the node
	// (the object itself for null); null when neither could be made.
	CRefObject* AttachFX(const DBRef& fx, CSGObject* pFollow, const Vec3f& offset, const Vec3f& direction);
	void UpdateAttachedFX(SAttachedFX& entry);
	// The same effect again leaves the running one alone; none restarts the
	// definition's own and resets the glow.
	void SetObjectFX(const DBRef& fx);
	// Resolved relative to the definition.
	void SetObjectFXPath(const String& path);
	// The object effect's definition; empty without one.
	const DBRef& GetObjectFXNode() const { return m_ObjectFXNode; }
	CRefObject* GetObjectFX() const { return m_spObjectFX; }
	CDBGameFX* GetCapturingFX() const { return m_spCapturingFX; }
	const TArray<SAttachedFX>& GetAttachedFX() const { return m_aAttached; }
	void SetEmissiveColour(Real r, Real g, Real b);
	Vec3f GetEmissiveColour() const;
	void SetOutline(I32 index, Real strength) {
		m_iOutlineIndex = index;
		m_fOutlineStrength = strength;
	}
	I32 GetOutlineIndex() const { return m_iOutlineIndex; }
	Real GetOutlineStrength() const { return m_fOutlineStrength; }
	CASInstanceEnv* GetInstanceEnv() const { return m_spInstanceEnv; }
	Real GetLightMapOffset() const { return m_fLightMapOffset; }

protected:
	// Whether drawing or breaking puts the object in the update list for a
	// while: its definition is a target or "active_vis", or it animates;
	// never for an object that stays there anyway.
	bool QualifiesForActivation() const;
	void Activate(Real seconds);
	// The nodes shown for the broken state.
	void ShowBroken(bool bBroken);
	// The model's node drawn: the broken node alone for a broken object
	// without an intact node; null when nothing is drawn.
	CSGObject* GetRenderRoot() const;
	// Culls the object's model as the pass asks.
	void CullObject(CSGCamera* pCamera, const SSGRenderContext* pContext);
	// Effects named after the model's "FX_" nodes.
	void AttachNodeEffects();
	void ReleaseAttached();
	void RemoveCollisionBodies();

	bool m_bCanOutline = true;
	TSmartPtr<CASInstanceEnv> m_spInstanceEnv;
	CCollisionBody* m_pBodies = nullptr;
	CDBGameObjectDef* m_pObjectDef = nullptr;
	Real m_fActiveCountdown = 0.0f;
	TWeakRef<CSGObject> m_AnimationNode;
	TWeakRef<CWorldObject> m_Breaker;
	Vec3f m_vFootprintCentre;
	TSmartPtr<CSGObject> m_spIntact;
	TSmartPtr<CSGObject> m_spBroken;
	TSmartPtr<CSGObject> m_spInactive;
	TSmartPtr<CSGObject> m_spActive;
	bool m_bPlaced = false;
	bool m_bBroken = false;
	I32 m_iCollisionState = GAME_OBJECT_COLL_NONE;
	bool m_bVerticalGradient = true;
	bool m_bStatic = true;
	Real m_fStampHeight = 0.0f;
	bool m_bBreakable = false;
	DBRef m_OnBreak;
	TArray<SAttachedFX> m_aAttached;
	TSmartPtr<CRefObject> m_spObjectFX;
	DBRef m_ObjectFXNode;
	TSmartPtr<CDBGameFX> m_spCapturingFX;
	I32 m_iPowerChannel = -1;
	I32 m_iOutlineIndex = 0;
	Real m_fOutlineStrength = 1.0f;
	TWeakRef<db::CDBGamePersistentEntity> m_Link;
	Real m_fLightMapOffset = 0.0f;

	UI8 m_uiTilesTouched = 0;
	I32 m_iStationIndex = -1;
	Real m_fStationHighlight = 0.0f;
};

class CGameObject_Map : public CGameObject {
	VORN_DECLARE_SERIALIZABLE(CGameObject_Map)
public:
	~CGameObject_Map() override;
};

class CGameBarrier : public CGameObject {
	VORN_DECLARE_SERIALIZABLE(CGameBarrier)
public:
	~CGameBarrier() override;

	// Drawn only for a live barrier link of shape 0 or 1, faded in and out
	// over a third of a second and grown from the ground while fading in.
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	void Tick(Real dt) override { CGameObject::Tick(dt); }
};

// The game's object classes in the database's "worldobject" factory, and
// their definition kinds in the database.
void RegisterGameObjects(CDatabase* pDatabase);

} // namespace vorn
