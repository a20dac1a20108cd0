/*
 * GameLights.h: the world's lights. A game light (CDBGameLight, "glight") is
 * a locator that draws itself once a frame into the world's light map: a
 * blob (or its own texture) around a point light, a kite in front of a spot
 * light, brightened by its colour and intensity, scaled by a world signal
 * and the indoor fade, and, with "usedef", played keyframe by keyframe from
 * the children of its definition with their sounds.
 * CGameLights is one world's light set: the level's placed lights, the
 * run-time lights it made for objects and characters, the frame-only lights
 * effects hand in, and the glowing beams rebuilt every frame. Main thread
 * only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Vector.h"
#include "engine/db/DBKinds.h"
#include "engine/db/DBNode.h"
#include "engine/db/DBRef.h"
#include "engine/db/DBUrl.h"
#include "engine/world/sound/SoundEmitter.h"
#include "game/world/level/GameInstance.h"
#include "game/world/objects/LightQuadBatch.h"
#include "game/world/render/QuadMesh.h"

#include <limits>

namespace vorn {

class CASInstanceEnv;
class CDatabase;
class CDrawBase;
class CGameLights;
class CGameWorld;
class CSGCamera;
class CTexture;
struct SGenbox;

namespace db {

class CDBGameLight : public IDBGameLocator {
	VORN_DECLARE_DBNODE(CDBGameLight)
public:
	explicit CDBGameLight(CGameLights* pOwner = nullptr);
	~CDBGameLight() override;

	const char* GetKindName() const override { return "light"; }
	void SetPosition(const Vec3f& position) override;
	Vec3f GetPosition() const override { return m_vPosition; }
	float GetRadius() const override { return m_fRadius; }
	// The spot direction becomes target - position, not normalised.
	void LookAt(const Vec3f& target) override;
	Vec3f GetLookAtPoint() const override { return m_vPosition + m_vDirection; }
	// Pitch (x) and yaw (y) in degrees turn a spot light's direction and
	// keep its length; a light without a direction has no rotation.
	void SetRotation(const Vec3f& degrees) override;
	Vec3f GetRotation() const override;
	// A spot light's direction length, else the radius.
	void SetScale(const Vec3f& scale) override;
	Vec3f GetScale() const override;
	// The node "def" names, resolved again whenever a key changed.
	DBRef GetDef() const override;

	bool IsOn() const { return m_bOn; }
	// Switching on restarts the current keyframe's timing; off stops the
	// drawing, the flare and the keyframes (a playing sound runs out).
	void SetOn(bool bOn);
	// Clamped to 0.5 .. 5000.
	void SetRadius(Real radius);
	// Where the light sits and where (and how far, by its length) it
	// shines, in one call: carried lights move every frame.
	void Place(const Vec3f& position, const Vec3f& direction);
	const Vec3f& GetDirection() const { return m_vDirection; }
	Real GetIntensity() const { return m_fIntensity; }
	// Plays the node's keyframes from the first; a node without an absolute
	// path (or none) changes nothing.
	void SetDef(const DBRef& definition);

	// Draws the light into the light map's batcher (additive blending set):
	// a world point (x, z) lands at (x, z) * scale + offset; dt is the time
	// since the previous light map. A caller drawing many lights of one
	// database looks its "game"."light_textures" up once a frame and hands
	// it in; without it the light looks it up itself.
	virtual void UpdateAndDraw(CGameWorld* pWorld, CDrawBase& draw, const Vec2f& scale, const Vec2f& offset, Real dt,
		const DBRef* pTextures = nullptr);

	CGameLights* GetOwner() const { return m_pOwner.Get(); }
	void SetOwner(CGameLights* pOwner) { m_pOwner = pOwner; }
	void ClearOwner() { m_pOwner = nullptr; }
	// 0 after a move, then 1 on a cell with flag bit 0, else 2.
	I32 GetCellState() const { return m_iCellState; }
	UI32 GetKeyframeIndex() const { return m_uiKeyframe; }
	const Vec2f& GetDuration() const { return m_vDuration; }
	const Vec2f& GetTextureOffset() const { return m_vTextureOffset; }
	CTexture* GetLightTexture() const { return m_spTexture; }
	SSoundEmitter& GetSoundEmitter() { return m_Emitter; }

	// What carriers and keyframes set; "pos", "color" and "flare" are these.
	Color4 m_colColor;
	Real m_fFlare = 0.0f;
	Real m_fIntensity = 1.0f;
	bool m_bSpot = false;
	Vec3f m_vPosition;
	Real m_fRadius = 5.0f;
	I32 m_iChannel = -1;
	String m_strTexture;
	Vec2f m_vScroll;
	bool m_bLerp = false;
	bool m_bUseDef = false;
	String m_strDef;
	String m_strSound;
	Real m_fSoundHeight = 0.0f;

private:
	// The current keyframe after spending dt; null when none applies.
	CDBGameLight* AdvanceKeyframe(const DBRef& def, Real dt, const CGameWorld* pWorld);
	CDBGameLight* KeyframeAt(const DBRef& def, UI32 index) const;
	void ApplyKeyframe(const DBRef& def, CDBGameLight& key);
	void UpdateSound(CDBGameLight& key, const CGameWorld* pWorld);
	// The light's signal factor: channel 1..255 its signal, 0 and below
	// signal 0, above 255 none.
	Real ChannelScale(const CGameWorld* pWorld) const;
	void DrawPoint(CDrawBase& draw, const Vec2f& scale, const Vec2f& offset, Real dt);
	void DrawSpot(CDrawBase& draw, const Vec2f& scale, const Vec2f& offset, Real h, Real u);

	I32 m_iCellState = 0;
	// The cell key of the position it was made from (NaN: none yet).
	Vec2f m_vCellKeyAt = Vec2f(std::numeric_limits<Real>::quiet_NaN(), 0.0f);
	UI32 m_uiCellKey = 0;
	Vec3f m_vDirection;
	Vec2f m_vTextureOffset;
	bool m_bOn = true;
	mutable TWeakRef<CDBNode> m_Def;
	mutable I32 m_iDefChange = -1;
	mutable String m_strDefResolved;
	SGenbox* m_pBox = nullptr;
	TSmartPtr<CTexture> m_spTexture;
	// The texture's name parsed once per change: the lookup itself runs
	// every frame.
	DBUrl m_TextureUrl;
	String m_strTextureParsed;
	TWeakRef<CDBNode> m_SoundDef;
	TWeakRef<CDBNode> m_PlayingSound;
	bool m_bSoundResolved = false;
	SSoundEmitter m_Emitter;
	UI32 m_uiKeyframe = 0;
	Vec2f m_vDuration;
	TWeakRef<CGameLights> m_pOwner;
};

} // namespace db

// A glowing beam between two points, rebuilt every frame by whoever shows
// it; records of one non-null owner key replace each other.
struct SDynamicLight {
	const void* m_pOwnerKey = nullptr;
	Real m_fSplit = 0.5f;
	Vec3f m_vStart;
	Vec3f m_vEnd;
	Real m_fStartWidth = 0.0f;
	Real m_fEndWidth = 0.0f;
	Color4 m_colStart;
	Color4 m_colEnd;
};

// The level's placed lights are the container's items: level editing adds
// a light as a child of the lights node and it is drawn from then on.
class CGameLights : public CDBGameInstanceContainer {
	VORN_DECLARE_DBNODE(CGameLights)
public:
	explicit CGameLights(CGameWorld* pWorld = nullptr);
	~CGameLights() override;

	// Null unbinds.
	void SetLightsNode(const DBRef& lights) { m_Lights = lights; }
	const DBRef& GetLightsNode() const { return m_Lights; }
	// A copy of the definition's "instance" light (a new light without
	// one) at the record's position, named after the definition and played
	// from it, appended to the lights node.
	TSmartPtr<IDBGameInstance> CreateItem(const SInstanceDesc& desc) override;
	DBRef GetItemsNode() const override { return m_Lights; }
	const char* GetItemKindName() const override { return "light"; }
	// By name, ASCII case ignored; null when there is none.
	db::CDBGameLight* FindLight(const String& name) const;
	db::CDBGameLight* GetLight(I32 index) const;
	// A light of its own for a carrier: a copy of the definition's
	// "instance" light (a default light without one), owned by this set,
	// listed unless bNotListed, and scaled by no world signal.
	TSmartPtr<db::CDBGameLight> CreateLight(const DBRef& definition, bool bNotListed);
	// Drawn in the next light map only; handing in the same light twice
	// draws it once.
	void AddFrameLight(db::CDBGameLight* pLight);
	void SetDynamicLight(const SDynamicLight& light);
	const TArray<SDynamicLight>& GetDynamicLights() const { return m_aDynamic; }
	// The world's frame step, spent by the next light map.
	void Update(Real dt) { m_fTime += dt; }
	Real GetTime() const { return m_fTime; }
	// Every placed, registered and frame light into the light map's batcher:
	// a world point (x, z) lands at (x, z) * scale + offset.
	void RenderLightSprites(CDrawBase& draw, const Vec2f& scale, const Vec2f& offset);
	// The frame's beams, then the lens flares of every light, over the
	// finished scene; the screen batcher's view gives the flares their size
	// and bounds. The beams are let go afterwards.
	void Render3D(CSGCamera* pCamera, CDrawBase* pDraw);
	// One light's flare (and streak) into the flare batch; nothing when the
	// light has no flare, is off, hidden, too far or faces away.
	void DrawFlare(const db::CDBGameLight& light, CSGCamera& camera, CDrawBase* pDraw);
	// A quad centred on a pixel of the platform's view, size in pixels.
	void BuildFlareQuad(const Vec2f& centre, const Vec2f& size, const Color4& color, const SGenbox* pBox, Real depth);
	// The same on a view of that width and height.
	void BuildFlareQuad(
		const Vec2f& view, const Vec2f& centre, const Vec2f& size, const Color4& color, const SGenbox* pBox, Real depth);
	void FlushFlares();
	static constexpr UI32 MAX_BEAMS = 64;
	static constexpr UI32 MAX_FLARE_QUADS = 128;
	CQuadMesh& GetBeamMesh() { return m_Beams; }
	CLightQuadBatch& GetFlareBatch() { return m_Flares; }
	CASInstanceEnv* GetShadingRecord() const { return m_spShading; }

	// A dying light leaves both lists.
	void Forget(const db::CDBGameLight* pLight);
	I32 GetRegisteredCount() const { return m_aRegistered.GetCount(); }
	I32 GetFrameLightCount() const { return m_aFrame.GetCount(); }

private:
	CGameWorld* m_pWorld;
	DBRef m_Lights;
	Real m_fTime = 0.0f;
	TArray<TWeakRef<db::CDBGameLight>> m_aRegistered;
	TArray<TWeakRef<db::CDBGameLight>> m_aFrame;
	TArray<SDynamicLight> m_aDynamic;
	CLightQuadBatch m_Flares;
	CQuadMesh m_Beams;
	TSmartPtr<CASInstanceEnv> m_spShading;
	// The camera's depth axis and the world's depth scale, for this frame's
	// flares.
	Vec3f m_vDepthAxis;
	Real m_fDepthOffset = 0.0f;
	Real m_fDepthScale = 1.0f;
	// The platform's view of the frame's flares.
	Vec2f m_vFlareView = Vec2f(0, 0);

	void DrawBeams(CSGCamera* pCamera);
	void DrawFlares(CSGCamera* pCamera, CDrawBase* pDraw);
};

void RegisterGameLightKinds(CDatabase& database);

} // namespace vorn
