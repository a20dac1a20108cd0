#include "game/world/GameWorldMap.h"

#include <cmath>

#include "game/draw/Draw2D.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/SGCamera.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/objects/SGObject.h"
#include "engine/scene/objects/SGSpatial.h"
#include "game/world/GameWorldAppHost.h"

namespace vorn {

using namespace worldmap;

VORN_DEFINE_CLASS(CGameWorldMap, CGameWorld);

CGameWorldMap::CGameWorldMap() {
	// The map's land is seen from far above: its light map keeps one fixed
	// scale rather than following the camera's distance.
	m_fLightMapScale = 0.006f;
}

CGameWorldMap::~CGameWorldMap() {}

Vec3f CGameWorldMap::MapToWorld(const Vec2f& map, float height) {
	return Vec3f((MAP_ORIGIN - map.x) * WORLD_UNITS_PER_MAP_UNIT, height, (MAP_ORIGIN - map.y) * WORLD_UNITS_PER_MAP_UNIT);
}

Vec2f CGameWorldMap::WorldToMap(const Vec3f& world) {
	return Vec2f(MAP_ORIGIN - world.x * MAP_UNITS_PER_WORLD_UNIT, MAP_ORIGIN - world.z * MAP_UNITS_PER_WORLD_UNIT);
}

DBRef CGameWorldMap::GetPlaylist() {
	// The base camp's music while the player chooses where to deploy; the
	// level's own after.
	if (m_pSource && m_pSource->GetState() == 1)
		return ResolveAbsolute("/music.pl_homebase");
	return CGameWorld::GetPlaylist();
}

Vec2f CGameWorldMap::GetLocatorMapPosition(const char* name) const {
	if (!name || !m_Level.IsValid())
		return Vec2f();
	DBRef locator = m_Level.FindChild("locators").FindChild(name);
	if (!locator.IsValid() || !locator.HasParameter("pos"))
		return Vec2f();
	return WorldToMap(locator.GetVec3("pos", Vec3f()));
}

void CGameWorldMap::Update(Real dt) {
	CGameWorld::Update(dt);
	m_Grid.Update(float(dt));
}

bool CGameWorldMap::Init(const DBRef& level) {
	// A second Init must not leave the old route light listed and lit.
	if (m_spRouteLight) {
		m_spRouteLight->SetOn(false);
		if (m_spLights)
			m_spLights->Forget(m_spRouteLight);
		m_spRouteLight = nullptr;
	}
	if (!CGameWorld::Init(level))
		return false;
	m_spCamera = MakeRef<CWorldMapCamera>();
	m_spCamera->LoadLimits(*this);
	m_Grid.Init();
	if (m_spLights) {
		m_spRouteLight = m_spLights->CreateLight(DBRef(), false);
		if (m_spRouteLight)
			m_spRouteLight->SetOn(false);
	}
	m_spHelicopter = nullptr;
	const DBRef model = CEngineGameApp::GetDBRef("/game.model.helicopter");
	if (model.IsValid()) {
		CEngineGameApp* pApp = EngineApp();
		model.LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0);
		CRefObject* pObject = model.GetResource();
		if (pObject && IsKindOf(pObject, &CSGObject::s_ClassDesc))
			m_spHelicopter = static_cast<CSGObject*>(pObject);
	}
	m_bHelicopterVisible = false;
	m_bPending = false;
	m_bPendingValid = false;
	m_SelectedDestination = nullptr;
	return true;
}

float CGameWorldMap::EyeDistance(float zoom) {
	const float far = 1.0f - zoom;
	return 40.0f - 18.0f * (1.0f - far * far);
}

void CGameWorldMap::Render(CSGCamera* pCamera, bool bDrawNow) {
	if (pCamera && m_spCamera) {
		Vec3f focus = m_spCamera->GetFocus();
		focus.y = 0.0f;
		const float h = EyeDistance(m_spCamera->GetZoom());
		pCamera->LookAtPoint(Vec3f(focus.x + 0.3f * h, h, focus.z - 0.9f * h), focus);
		IGameWorldAppHost* pHost = GetGameWorldAppHost();
		if (CDraw2D* pDraw = pHost ? pHost->GetDraw2D(0) : nullptr) {
			const RectI& viewport = pDraw->GetViewport();
			if (viewport.w > 0 && viewport.h > 0)
				pCamera->SetAspect(float(viewport.w) / float(viewport.h));
		}
	}
	CGameWorld::Render(pCamera, bDrawNow);
	if (m_spHelicopter && m_bHelicopterVisible && pCamera) {
		m_spHelicopter->UpdateTransformRoot(pCamera, 0);
		m_spHelicopter->Cull(pCamera, &m_renderContext);
	}
}

void CGameWorldMap::DrawEffects(CSGCamera* pCamera, SSGRenderContext& context) {
	CGameWorld::DrawEffects(pCamera, context);
	DrawGrid(pCamera);
	GetTileMap().GetBorders().Render(pCamera, &context);
}

void CGameWorldMap::DrawGrid(CSGCamera* pCamera) {
	// The grid shows while the player chooses where to deploy and fades
	// away in every other state; its lines follow the screen's horizontal
	// and the view direction on the ground.
	const bool bChoosing = m_pSource && m_pSource->GetState() == 1;
	m_Grid.SetFade(bChoosing ? Color4(1.0f, 1.0f, 1.0f, 1.0f) : Color4(1.0f, 0.0f, 0.0f, 0.0f), 1.0f);
	if (pCamera) {
		const Matrix43& m = pCamera->GetWorldTransform();
		m_Grid.SetAxes(GetEnv(), m.Row(0), m.Row(2));
	}
	m_Grid.Render(*this, pCamera);
}

CDBNode* CGameWorldMap::FindDestination(const String& name) const {
	SWorldMapPlace place;
	if (!m_pSource || name.IsEmpty() || !m_pSource->FindDestination(name, place))
		return nullptr;
	return place.m_Node.Get();
}

void CGameWorldMap::SelectDestination(const String& name) {
	m_bPending = false;
	m_SelectedDestination = FindDestination(name);
}

void CGameWorldMap::SetPendingDestination(const Vec2f& map, bool bValid) {
	m_vPending = map;
	m_bPending = true;
	m_bPendingValid = bValid;
}

Matrix43 CGameWorldMap::HelicopterTransform(const Vec3f& position, float heading, float bank) {
	const float ch = std::cos(heading), sh = std::sin(heading), ca = std::cos(bank), sa = std::sin(bank);
	Matrix43 m;
	m.SetRow(0, Vec3f(ch * ca, -sa, sh * ca) * 0.4f);
	m.SetRow(1, Vec3f(ch * sa, ca, sh * sa) * 0.4f);
	m.SetRow(2, Vec3f(-sh, 0.0f, ch) * 0.4f);
	m.SetRow(3, position);
	return m;
}

void CGameWorldMap::PlaceHelicopter(const Vec3f& position, float heading, float bank) {
	m_vHelicopter = position;
	m_fHelicopterHeading = heading;
	m_fHelicopterBank = bank;
	CSpatial* pSpatial = m_spHelicopter ? m_spHelicopter->GetSpatial() : nullptr;
	if (!pSpatial)
		return;
	pSpatial->SetTransform(HelicopterTransform(position, heading, bank));
	m_spHelicopter->SetHidden(false);
}

} // namespace vorn
