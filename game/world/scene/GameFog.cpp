/*
 * Draws fog volumes in two passes over one list. A volume joins its world's list when it is placed
 * from a locator; the depth pass marks the volumes that reach the frustum and draws them into a
 * half-size target, and the composite pass draws the marked ones again into the scene, then drops
 * the marks. The composite pass tests nothing itself, so the depth pass has to run first in each
 * frame. List and volumes hold plain pointers to each other, so whichever dies first unhooks the
 * other.
 */
#include "game/world/scene/GameFog.h"

#include "engine/db/Database.h"
#include "engine/render/Render.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/shader/ShaderFactory.h"
#include "engine/scene/SGCamera.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/world/GameWorld.h"
#include "game/world/env/InstanceEnv.h"
#include "game/world/objects/SceneClone.h"
#include "game/world/render/AppShaders.h"

#include <cmath>

namespace vorn {

namespace {

constexpr SDBKind kGameFogDefKind = {FourCC("dbFG"), "game_objfog_def"};
constexpr UI32 kFogAccumulateShader = FourCC("aACZ");
constexpr UI32 kFogCompositeShader = FourCC("aFOG");
// The queued calls the fog pass draws: its volumes' meshes.
constexpr UI32 kFogQueuedMask = 8;
constexpr UI32 kFogForcedPass = 1;
constexpr UI32 kFogKeepPriority = 0xFFFF;

// A density in 0 .. 1; what is no number counts as the default.
Real FogUnit(Real value, Real fallback) {
	// Infinity fails this test as well: an infinite maxDensity gives the fallback, while 1.5 is
	// clamped to 1 and -0.2 to 0.
	if (!std::isfinite(value))
		return fallback;
	return value <= 0.0f ? 0.0f : (value >= 1.0f ? 1.0f : value);
}

// A distance or boost: at or below 0 it is 0; what is no finite number
// counts as the default.
Real FogNonNegative(Real value, Real fallback) {
	if (!std::isfinite(value))
		return fallback;
	return value <= 0.0f ? 0.0f : value;
}

void FogSkipFrustum(CSGObject* pNode, void*) {
	if (pNode)
		pNode->SetFlags(pNode->GetFlags() | SG_FLAG_ALWAYS_IN_VIEW);
}

// Null when there is no factory, when the lookup yields only the default shader, or when the
// shader is of another class. Callers then skip their drawing instead of using a wrong shader.
CAppShader_Solids* FogShader(UI32 id) {
	CShaderFactory* pFactory = CShaderFactory::Get();
	CShader* pShader = pFactory ? pFactory->GetShader(int(id)) : nullptr;
	if (!pShader || pShader == pFactory->GetShader(SHADER_DEFAULT))
		return nullptr;
	return dynamic_cast<CAppShader_Solids*>(pShader);
}

// The model's world box against the frustum; a model without a box of its
// own cannot be placed, so it counts as in view.
bool FogInFrustum(CGameFog* pFog, CSGCamera* pCamera) {
	const CSpatial* pSpatial = pFog->GetSpatial();
	if (!pSpatial)
		return true;
	const Matrix43& m = pSpatial->m_World.m_mMatrix;
	const Vec3f& e = pSpatial->m_Box.m_vExtent;
	const Vec3f c = m.TransformPoint(pSpatial->m_Box.m_vCentre);
	const Vec3f ax = m.Row(0) * e.x, ay = m.Row(1) * e.y, az = m.Row(2) * e.z;
	// Summing the absolute scaled axes gives the half size of the world-aligned box around the
	// turned one. Extents (2, 1, 1) turned 45 degrees about y give about (2.12, 1, 2.12).
	const Vec3f h(std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
		std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z));
	// Pending frustum bits mean the planes are out of date, so they are refreshed before the test.
	if (pCamera->GetFlags() & CSGCamera::CAM_FRUSTUM_MASK)
		pCamera->UpdateFrustum();
	return !pCamera->GetFrustum().IsBoxOutside(c - h, c + h);
}

} // namespace

VORN_DEFINE_DBNODE(CDBGameFogDef, CDBGameObjectDef, kGameFogDefKind);
VORN_DEFINE_SERIALIZABLE(CGameFog, CGameObject, FourCC("gmFG"), 0, 0, "game_objfog");

// ---- the definition -------------------------------------------------------------------

CDBGameFogDef::CDBGameFogDef() { SetString("type", "game_objfog"); }
CDBGameFogDef::~CDBGameFogDef() = default;

// Falls back to an empty spatial when the mesh cannot be loaded, so callers get a node either way.
TSmartPtr<CSGObject> CDBGameFogDef::LoadMesh() const {
	TSmartPtr<CSGObject> spMesh = LoadMeshInstance(DBRef(const_cast<CDBGameFogDef*>(this)), "mesh");
	if (!spMesh)
		spMesh = MakeRef<CSGSpatial>();
	return spMesh;
}

// ---- the volume -----------------------------------------------------------------------

CGameFog::CGameFog() {}

CGameFog::~CGameFog() {
	if (m_pList)
		m_pList->Remove(this);
}

// Draws nothing: it copies the volume's settings into its instance environment, and only for a
// context whose layer mask has bit 0.
void CGameFog::Cull(CSGCamera* pCamera, const SSGRenderContext* pContext) {
	(void)pCamera;
	if (!pContext || !(pContext->m_uiLayerMask & 1) || IsHidden())
		return;
	CASInstanceEnv* pEnv = GetInstanceEnv();
	if (!pEnv)
		return;
	pEnv->m_afFog[0] = m_fMinDensity;
	pEnv->m_afFog[1] = m_fMaxDensity;
	pEnv->m_afFog[2] = m_fNear;
	pEnv->m_afFog[3] = m_fFar;
	pEnv->m_fFogExponent = m_fBoost;
	pEnv->m_colFogTint = m_colTint;
}

// Leaves the list before the model goes, since the depth pass reads the box of each listed volume.
// SetFromLocator enters it again.
void CGameFog::ReleaseModel() {
	if (m_pList)
		m_pList->Remove(this);
	CGameObject::ReleaseModel();
}

// Without a locator the volume keeps its settings and is not listed, so neither pass draws it.
void CGameFog::SetFromLocator(const CWorldLocator* pLocator) {
	CGameObject::SetFromLocator(pLocator);
	if (!pLocator)
		return;
	const DBRef& keys = pLocator->m_def;
	m_fMinDensity = FogUnit(keys.GetReal("minDensity", 0.0f), 0.0f);
	m_fMaxDensity = FogUnit(keys.GetReal("maxDensity", 1.0f), 1.0f);
	m_fNear = FogNonNegative(keys.GetReal("near", 0.0f), 0.0f);
	m_fFar = FogNonNegative(keys.GetReal("far", 5.0f), 5.0f);
	m_fBoost = FogNonNegative(keys.GetReal("fogBoost", 2.0f), 2.0f);
	const Color4 tint = keys.GetColor4("fogTint", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	// Colours are (a, r, g, b): each channel keeps its place.
	m_colTint = Color4(std::isfinite(tint.a) ? tint.a : 1.0f, std::isfinite(tint.r) ? tint.r : 1.0f,
		std::isfinite(tint.g) ? tint.g : 1.0f, std::isfinite(tint.b) ? tint.b : 1.0f);
	// Stays unmarked until the next depth pass has tested it against the frustum.
	m_bVisible = false;
	if (m_spModel)
		SG::ForEach(m_spModel, FogSkipFrustum, nullptr);
	if (CGameWorld* pWorld = GetGameWorld())
		pWorld->GetFogRenderer().Add(this);
}

// ---- the renderer ---------------------------------------------------------------------

CGameFogRederer::~CGameFogRederer() {
	// Volumes may outlive the renderer; clearing the back pointer keeps their destructors from
	// calling Remove on a dead list.
	for (UI32 i = 0; i < m_aFogs.GetCount(); ++i)
		if (m_aFogs[i]->m_pList == this)
			m_aFogs[i]->m_pList = nullptr;
}

void CGameFogRederer::Add(CGameFog* pFog) {
	if (!pFog)
		return;
	// A volume placed again moves to this list's end, never in two lists.
	if (pFog->m_pList)
		pFog->m_pList->Remove(pFog);
	m_aFogs.Add(pFog);
	pFog->m_pList = this;
}

void CGameFogRederer::Remove(CGameFog* pFog) {
	const UI32 index = m_aFogs.Find(pFog);
	// An index at or past the count means the volume is not listed.
	if (index >= m_aFogs.GetCount())
		return;
	m_aFogs.RemoveAt(index);
	// The back pointer is cleared only once no entry for the volume is left.
	if (m_aFogs.Find(pFog) >= m_aFogs.GetCount())
		pFog->m_pList = nullptr;
}

void CGameFogRederer::ClearVisible() {
	for (UI32 i = 0; i < m_aFogs.GetCount(); ++i)
		m_aFogs[i]->m_bVisible = false;
}

SRenderTargetDesc CGameFogRederer::FogTargetDesc(UI32 uiSceneWidth, UI32 uiSceneHeight) {
	SRenderTargetDesc desc;
	desc.m_iType = 5;
	desc.m_uiFlags = 0x59;
	// Integer halving, as in RenderDepth's size check: a width of 1921 gives 960 in both. If the
	// two differed, the target would be created anew every frame.
	desc.m_iWidth = I32(uiSceneWidth / 2);
	desc.m_iHeight = I32(uiSceneHeight / 2);
	desc.m_iSampleCount = 1;
	desc.m_iColorAttachments = 2;
	for (UI32 i = 0; i < 2; ++i) {
		desc.m_aAttachments[i].m_iFormat = 1;
		desc.m_aAttachments[i].m_bFilter = true;
		desc.m_aAttachments[i].m_colClear = Color4(0.0f, 0.0f, 0.0f, 0.0f);
	}
	return desc;
}

void CGameFogRederer::RenderDepth(CSGCamera* pCamera, const SSGRenderContext& context) {
	if (!pCamera || m_aFogs.GetCount() == 0)
		return;
	CRender* pRender = CRender::Get();
	if (!pRender)
		return;
	pCamera->Apply();
	// Marks every volume anew, so the composite pass draws the same set as this one.
	for (UI32 i = 0; i < m_aFogs.GetCount(); ++i)
		m_aFogs[i]->m_bVisible = FogInFrustum(m_aFogs[i], pCamera);

	// The first volume's world stands for all: each volume adds itself to the renderer of its own
	// world.
	CGameWorld* pWorld = m_aFogs[0]->GetGameWorld();
	CASWorldEnv* pEnv = pWorld ? pWorld->GetEnv() : nullptr;
	IRenderTarget* pScene = pEnv ? pEnv->m_spSceneTarget.Get() : nullptr;
	CAppShader_Solids* pAccumulate = FogShader(kFogAccumulateShader);
	if (pScene) {
		const UI32 w = pScene->GetWidth() / 2, h = pScene->GetHeight() / 2;
		IRenderTarget* pFog = pEnv->m_spFogTarget;
		// Created on first use and again whenever the scene target's halved size changes.
		if (!pFog || pFog->GetWidth() != w || pFog->GetHeight() != h)
			pEnv->m_spFogTarget = pRender->CreateRenderTarget(FogTargetDesc(pScene->GetWidth(), pScene->GetHeight()));
	}
	// Binding no target would bind the screen and draw the accumulation
	// over the picture: without a target or its shader the volumes stay
	// undrawn this frame.
	if (!pScene || !pEnv->m_spFogTarget || !pAccumulate) {
		ClearVisible();
		return;
	}
	if (CAppShader_Solids* pComposite = FogShader(kFogCompositeShader))
		pComposite->SetStateOverride(0xE0, 0, 2, 0, kFogKeepPriority);
	pAccumulate->SetStateOverride(0xE0, 0, 2, 0, kFogKeepPriority);

	pRender->SetClearColor(Color4(0.0f, 0.0f, 0.0f, 0.0f));
	pRender->SetRenderTarget(pEnv->m_spFogTarget.Get(), RENDER_LOAD_CLEAR, RENDER_LOAD_CLEAR);
	// The forced pass and the override shader are global render state, so the old values are kept
	// and put back after the loop.
	const UI32 uiForced = pRender->m_uiForcedPass;
	pRender->m_uiForcedPass = kFogForcedPass;
	CShader* pPrevious = pRender->SetOverrideShader(pAccumulate);
	for (UI32 i = 0; i < m_aFogs.GetCount(); ++i)
		if (m_aFogs[i]->m_bVisible)
			m_aFogs[i]->CullVolume(pCamera, &context);
	// The shader object is shared through the factory, so the override set above is replaced once
	// the volumes are drawn.
	pAccumulate->SetStateOverride(0, 0, 0, 1, kFogKeepPriority);
	pRender->SetOverrideShader(pPrevious);
	// Cull mode and depth writing go to fixed values, not saved ones, and the fog target is not
	// unbound here; later drawing must bind its own target.
	pRender->SetCullMode(1);
	pRender->SetDepthWrite(true);
	pRender->m_uiForcedPass = uiForced;
}

void CGameFogRederer::RenderComposite(CSGCamera* pCamera, const SSGRenderContext& context) {
	CAppShader_Solids* pComposite = FogShader(kFogCompositeShader);
	CRender* pRender = CRender::Get();
	if (!pComposite || !pRender) {
		// Marks are dropped on this path too, so none lingers into a later frame.
		ClearVisible();
		return;
	}
	pComposite->SetStateOverride(0xA0, 0x40, 1, 1, 0);
	for (UI32 i = 0; i < m_aFogs.GetCount(); ++i)
		if (m_aFogs[i]->m_bVisible)
			m_aFogs[i]->CullVolume(pCamera, &context);
	// The volumes' queued calls are drawn here, while the composite shader still has the state set
	// above.
	pRender->DrawQueuedCalls(0, kFogQueuedMask);
	// A second composite without a new depth pass therefore draws no volume.
	ClearVisible();
}

// ---- registration ---------------------------------------------------------------------

void RegisterGameFogDefKind(CDatabase& database) {
	// The lookup makes repeated calls harmless: the creator is registered once per database.
	if (!database.GetObjectFactory().FindCreator(CDBGameFogDef::s_Creator.GetClassId()))
		database.RegisterCreator(&CDBGameFogDef::s_Creator);
	RegisterDBNodeTypeName(kGameFogDefKind.pszTypeName);
}

// Does nothing without a database or its "worldobject" factory, and does not register the creator
// twice.
void RegisterGameFogObject(CDatabase* pDatabase) {
	CObjectFactory* pFactory = pDatabase ? pDatabase->GetFactory("worldobject") : nullptr;
	if (pFactory && !pFactory->FindCreator(CGameFog::s_Creator.GetClassId()))
		pFactory->Register(&CGameFog::s_Creator);
}

} // namespace vorn
