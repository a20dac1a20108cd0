/*
 * GameFog.h: fog volumes. A fog volume is a game object whose mesh bounds a
 * region of fog; it carries six values (densities, near and far, a boost and
 * a tint) that it copies into its instance environment when a colour pass
 * culls it. The volumes are not drawn by the scene pass: the world's fog
 * renderer draws the visible ones twice a frame, into a half-size fog target
 * through the "aACZ" shader, then over the scene with "aFOG". The renderer's
 * list holds plain pointers; a volume leaves it when its model is released
 * or when it is destroyed, and the renderer forgets its volumes when it goes
 * first. Main thread only.
 */
#pragma once

#include "engine/core/containers/Array.h"
#include "engine/core/math/Color.h"
#include "game/world/objects/GameObject.h"

namespace vorn {

class CDatabase;
class CGameFogRederer;
class CSGCamera;
struct SRenderTargetDesc;
struct SSGRenderContext;

// A definition whose instances are fog volumes ("type" "game_objfog").
class CDBGameFogDef : public CDBGameObjectDef {
	VORN_DECLARE_DBNODE(CDBGameFogDef)
public:
	CDBGameFogDef();
	~CDBGameFogDef() override;

	// A copy of "mesh", or an empty spatial node.
	TSmartPtr<CSGObject> LoadMesh() const override;
};

class CGameFog : public CGameObject {
	VORN_DECLARE_SERIALIZABLE(CGameFog)
public:
	CGameFog();
	~CGameFog() override;

	// Copies the fog values into the instance environment in a pass with
	// bit 0 of its mask; the mesh itself is the fog renderer's to draw.
	void Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) override;
	void ReleaseModel() override;
	// Reads the fog keys, marks the model to skip its own frustum test and
	// joins the world's fog list.
	void SetFromLocator(const CWorldLocator* pLocator) override;

	// Draws the model as the object's pass would (the renderer's passes).
	void CullVolume(CSGCamera* pCamera, const SSGRenderContext* pContext) { CGameObject::Cull(pCamera, pContext); }

	Real GetMinDensity() const { return m_fMinDensity; }
	Real GetMaxDensity() const { return m_fMaxDensity; }
	Real GetNear() const { return m_fNear; }
	Real GetFar() const { return m_fFar; }
	Real GetBoost() const { return m_fBoost; }
	const Color4& GetTint() const { return m_colTint; }
	bool IsVisible() const { return m_bVisible; }
	void SetVisible(bool bVisible) { m_bVisible = bVisible; }

private:
	friend class CGameFogRederer;

	Real m_fMinDensity = 0.0f;
	Real m_fMaxDensity = 1.0f;
	Real m_fNear = 0.0f;
	Real m_fFar = 5.0f;
	Real m_fBoost = 2.0f;
	Color4 m_colTint {1.0f, 1.0f, 1.0f, 1.0f};
	bool m_bVisible = false;
	// The list the volume is in, so it can leave it whatever ends it.
	CGameFogRederer* m_pList = nullptr;
};

// The world's live fog volumes, in the order they were placed, and their
// two passes. The frame calls ClearVisible at the end of the scene
// pre-pass, RenderDepth before the main pass and RenderComposite at its end.
class CGameFogRederer {
public:
	CGameFogRederer() = default;
	CGameFogRederer(const CGameFogRederer&) = delete;
	CGameFogRederer& operator=(const CGameFogRederer&) = delete;
	virtual ~CGameFogRederer();

	void Add(CGameFog* pFog);
	// The first occurrence only.
	void Remove(CGameFog* pFog);
	UI32 GetCount() const { return m_aFogs.GetCount(); }
	CGameFog* GetFog(UI32 index) const { return index < m_aFogs.GetCount() ? m_aFogs[index] : nullptr; }

	void ClearVisible();
	// Marks the volumes in the camera's frustum and accumulates them into
	// the fog target. Without a scene target, a fog target or the "aACZ"
	// shader nothing is drawn; a pass that ends early clears the flags, so
	// the fog pass never draws over a picture it has no accumulation for.
	void RenderDepth(CSGCamera* pCamera, const SSGRenderContext& context);
	// Draws the visible volumes over the scene with "aFOG".
	void RenderComposite(CSGCamera* pCamera, const SSGRenderContext& context);

	// The fog target's description for a scene target of the size.
	static SRenderTargetDesc FogTargetDesc(UI32 uiSceneWidth, UI32 uiSceneHeight);

private:
	TArray<CGameFog*> m_aFogs;
};

// The definition kind in a database, and the volume's class in its
// "worldobject" factory.
void RegisterGameFogDefKind(CDatabase& database);
void RegisterGameFogObject(CDatabase* pDatabase);

} // namespace vorn
