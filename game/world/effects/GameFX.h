/*
 * GameFX.h: the game's effect instances. An effect (CDBGameFX, "CDBGameFX")
 * is a level instance that stands at a point or hangs on a scene object and
 * carries up to two attachments: particle emitters, copies of models, or
 * nested effects and world objects it spawns. The simple kind
 * (CDBGameFX_Simple, "gFX") adds a positioned sound and a light, switched by
 * a world signal channel. Placed effects are children of a level's "effects"
 * node; run-time ones are made, listed, updated and drawn by the world's
 * effect set (CGameEffects), the only caller of Update and Draw.
 * Main thread only.
 */
#pragma once

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBRef.h"
#include "engine/world/sound/SoundEmitter.h"
#include "game/world/level/GameInstance.h"

namespace vorn {

class CDatabase;
class CGameEffects;
class CGameWorld;
class CMetaData;
class CSGCamera;
class CSGObject;
struct SSGRenderContext;

namespace db {

class CDBGameLight;

// The basis everything an effect places is turned by: rows right, up,
// forward (f, not normalised) and the position. At spawn the reference up is
// world up unless f is nearly vertical; emitters turned every frame take
// a horizontal reference from f itself then, so they do not flip.
Matrix43 EffectSpawnBasis(const Vec3f& f, const Vec3f& position);

// The nested effects alive below one effect that nobody spawned: that effect
// and every effect spawned below it hold the count, which outlives the top
// one when its nested effects do.
class CGameFXFamily : public CRefObject {
public:
	UI32 m_uiNested = 0;
};
Matrix43 EffectFrameBasis(const Vec3f& f, const Vec3f& position);

class CDBGameFX : public IDBGameLocator {
	VORN_DECLARE_DBNODE(CDBGameFX)
public:
	explicit CDBGameFX(CGameEffects* pContainer = nullptr);
	~CDBGameFX() override;

	void OnChanged() override;
	const char* GetKindName() const override { return "FX"; }
	void SetPosition(const Vec3f& position) override { m_vPos = position; }
	Vec3f GetPosition() const override { return m_vPos; }
	// (1, 0, 0) when the target is (nearly) the position itself.
	void LookAt(const Vec3f& target) override;
	Vec3f GetLookAtPoint() const override { return m_vPos + m_vDir; }
	// "def" resolved once and cached until a key changes or Restart.
	DBRef GetDef() const override;

	// Keeps the effect where it belongs and its emitters going.
	virtual void Update(Real dt);
	// The model attachments' cull, once the effect has been placed.
	virtual void Draw(CSGCamera* pCamera, const SSGRenderContext* pContext);
	virtual bool IsFinished() const { return false; }
	// Plays again from the start with the definition looked up anew.
	virtual void Restart();
	virtual void Play();
	// Lets both attachments go.
	virtual void Stop();

	// Null clears each of these links; dead objects read as absent.
	void SetOwner(CSGObject* pObject) { m_wpOwner = pObject; }
	CSGObject* GetOwner() const { return m_wpOwner.Get(); }
	void SetFollowObject(CSGObject* pObject) { m_wpFollow = pObject; }
	CSGObject* GetFollowObject() const { return m_wpFollow.Get(); }
	// Not normalised.
	void SetDirection(const Vec3f& direction) { m_vDir = direction; }
	const Vec3f& GetDirection() const { return m_vDir; }
	// Follows the object at a fixed offset in its frame; a zero direction
	// becomes (0, 1, 0).
	void AttachTo(CSGObject* pObject, const Vec3f& position, const Vec3f& direction);
	// Takes the object's pose every frame it is in view.
	void BindTo(CSGObject* pObject);
	CSGObject* GetBound() const { return m_wpBound.Get(); }
	// Paused, or gated off by its channel's signal.
	bool IsSuspended() const;
	// Nothing for a definition without a path.
	void SetDefinition(const DBRef& definition);
	// One attachment made from the definition (see the source for the
	// kinds); null when it is none or lives on its own.
	TSmartPtr<CRefObject> SpawnAttachment(const DBRef& definition, const Vec3f& direction, const Vec3f& offset,
		CMetaData* pParams);
	// The signal of the effect's channel, inverted when asked; 0 without a
	// world.
	Real GetSignalValue() const;

	CGameEffects* GetContainer() const { return m_pContainer; }
	void SetContainer(CGameEffects* pContainer) { m_pContainer = pContainer; }
	CGameWorld* GetWorld() const { return m_pWorld; }
	void SetWorld(CGameWorld* pWorld) { m_pWorld = pWorld; }
	CRefObject* GetAttachment(UI32 i) const { return i < 2 ? m_spAttachment[i].Get() : nullptr; }
	bool IsPositioned() const { return m_bPositioned; }
	bool IsRestartPending() const { return m_bRestartPending; }
	// How many nested effects stand between this one and an effect nobody
	// spawned; deep chains are refused, so a definition naming itself ends.
	UI32 GetSpawnDepth() const { return m_uiSpawnDepth; }
	void SetSpawnDepth(UI32 depth) { m_uiSpawnDepth = depth; }
	// Nested effects alive at once below one top effect: a looping effect
	// that spawns itself again each time round would otherwise fill the
	// effect set in a few frames, each frame spawning more, though no chain
	// passes the depth limit.
	static constexpr UI32 MAX_NESTED_ALIVE = 64;
	// How many of this one's family are alive below its top effect; 0 before
	// it spawned any or was spawned.
	UI32 GetNestedAlive() const;

	// Bound keys.
	String m_strDef;
	Vec3f m_vPos;
	Vec3f m_vDir;
	bool m_bPause = false;
	I32 m_iChannel = -1;
	bool m_bInvertSignal = false;
	// Run-time state; the tint's a scales the sound.
	Color4 m_cTint;
	bool m_bPositioned = false;
	Real m_fAttachmentY[2] = {0.0f, 0.0f};
	bool m_bRestartPending = true;
	bool m_bPaused = false;
	// Kept until finished by the set, instead of dropped once only the set
	// holds it.
	bool m_bFireAndForget = true;
	// Set on the objects that carry the effect: emitters stop emitting while
	// it is on, the pose stays.
	bool m_bHidden = false;
	// Emissive animation of the followed object, written by keyframes:
	// target colour (a: blend factor per frame), mode and p0..p3.
	Color4 m_cEmissive = Color4(0, 0, 0, 0);
	Real m_afEmissiveParams[4] = {0.0f, 0.0f, 0.0f, 0.0f};
	UI32 m_uiEmissiveAnim = 0;

protected:
	// Whether the tile-map cell under the point is indoors; false without a
	// world.
	bool IsIndoorsAt(const Vec3f& point) const;

	TSmartPtr<CRefObject> m_spAttachment[2];
	mutable TWeakRef<CDBNode> m_defCache;
	TWeakRef<CSGObject> m_wpOwner;
	TWeakRef<CSGObject> m_wpFollow;
	bool m_bLocalAttach = false;
	Vec3f m_vLocalPos;
	Vec3f m_vLocalDir;
	CGameEffects* m_pContainer = nullptr;
	CGameWorld* m_pWorld = nullptr;
	TWeakRef<CSGObject> m_wpBound;
	UI32 m_uiSpawnDepth = 0;
	// The family's count; this effect is in it when it was spawned nested.
	TSmartPtr<CGameFXFamily> m_spFamily;
	bool m_bCountedInFamily = false;
	// Where each emitter stood last frame: its velocity comes from the move.
	Vec3f m_vLastEmitterPos[2];
	// The emitters' axes follow from the direction alone, which most
	// effects keep from frame to frame: made again only when it changed.
	Matrix43 m_mAxes;
	Vec3f m_vAxesFor;
	bool m_bAxesMade = false;
};

class CDBGameFX_Simple : public CDBGameFX {
	VORN_DECLARE_DBNODE(CDBGameFX_Simple)
public:
	CDBGameFX_Simple();
	~CDBGameFX_Simple() override;

	void Play() override;
	void Update(Real dt) override;
	void Draw(CSGCamera* pCamera, const SSGRenderContext* pContext) override;

	SSoundEmitter& GetSoundEmitter() { return m_soundEmitter; }
	CDBGameLight* GetLight() const { return m_spLight; }

	String m_strSound;
	String m_strLight;
	String m_strEmit;
	String m_strEmit2;
	bool m_bPredef = false;
	Real m_fSoundY = 0.0f;

private:
	SSoundEmitter m_soundEmitter;
	TSmartPtr<CDBGameLight> m_spLight;
};

} // namespace db

using db::CDBGameFX;
using db::CDBGameFX_Simple;

// The effect kinds, handed to a database once; their type names enter the
// start-up list.
void RegisterGameFXKinds(CDatabase& database);

// The effect the node is, or null.
CDBGameFX* AsGameFX(CDBNode* pNode);

} // namespace vorn
