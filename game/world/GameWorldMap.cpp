#include "game/world/GameWorldMap.h"

#include <cmath>

#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/MathDevice.h"
#include "game/draw/Draw2D.h"
#include "game/draw/Draw3D.h"
#include "game/world/level/GameLocator.h"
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
	m_RouteMesh.Create(1024);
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
	if (m_spHelicopter)
		m_spHelicopter->Update(float(dt));
	// The destination pulse fades in over 0.4 s; then the pause before the
	// dots run again counts down.
	if (m_fRoutePhase < 1.0f) {
		m_fRoutePhase += 2.5f * float(dt);
	} else if (m_fRoutePause > 0.0f) {
		m_fRoutePause -= float(dt);
		if (m_fRoutePause <= 0.0f)
			m_fRouteStart = m_pSource ? m_pSource->GetSquad().m_fRouteProgress : 0.0f;
	}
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
}

void CGameWorldMap::DrawEffects(CSGCamera* pCamera, SSGRenderContext& context) {
	CGameWorld::DrawEffects(pCamera, context);
	DrawDestinations(pCamera);
	if (pCamera)
		pCamera->Apply();
	GetTileMap().GetBorders().Render(pCamera, &context);
	IGameWorldAppHost* pHost = GetGameWorldAppHost();
	// The labels lie on plane 0, which the interface sets from its camera
	// every frame before the world draws.
	if (CDraw3D* pDraw = pHost ? pHost->GetDraw3D(2) : nullptr)
		DrawMapLabels(*pDraw);
	// Culled inside the effect pass so that its calls join the pass's queue,
	// drawn before the frame closes rather than left for the next frame's.
	if (m_spHelicopter && m_bHelicopterVisible && pCamera) {
		m_spHelicopter->UpdateTransformRoot(pCamera, 0);
		m_spHelicopter->Cull(pCamera, &context);
	}
}

void CGameWorldMap::RespawnLocatorsOfDef(const DBRef& def) {
	CGameWorld::RespawnLocatorsOfDef(def);
	if (m_pSource)
		m_pSource->SpawnMapMarkers();
}

namespace {

// The light copy floats this high over its shadow on the ground. The map's
// camera looks down at about 45 degrees on letters 1.2 units tall: a lift
// of 2 units would stand the copy two lines above its shadow, and the name
// would read twice; a fifth of a unit keeps the shadow under its letters.
constexpr float kLabelLift = 0.2f;

} // namespace

void CGameWorldMap::DrawMapLabels(CDraw3D& draw) {
	// A level without labels searches again each frame: labels may arrive
	// with a later load.
	if (m_aLabels.IsEmpty() && m_spLocators)
		GetLocators().GetItemsNode().CollectByString("nulltype", "map_label", m_aLabels);
	const UI32 strength = m_pSource ? m_pSource->GetSquadStrength() : 0;
	const float pulse = float(GetPulse());
	const TSmartPtr<SGenbox> spSkull = draw.FindGenbox("ICON_SKULL_LARGE");
	const TSmartPtr<SGenbox> spGlow = draw.FindGenbox("LIGHTBLOB_ADD");
	const UI32 uiAlign = draw.m_uiAlign, uiColor = draw.m_auiColors[0];
	static const String s_strNone;
	// The skulls' shake draws from the one random source, but how many
	// frames are drawn must not change what the campaign draws next: the
	// labels draw from a state of their own and the campaign's is put back.
	CMathDevice* pMath = GetMathDevice();
	const CMathDevice::SState campaign = pMath->GetState();
	if (m_bShakeState)
		pMath->SetState(m_ShakeState);
	for (const DBRef& label : m_aLabels) {
		CDBNode* pNode = label.GetNode();
		if (!pNode || !IsKindOf(pNode, &db::CDBGameLocator::s_ClassDesc))
			continue;
		const db::CDBGameLocator& locator = *static_cast<const db::CDBGameLocator*>(pNode);
		String key;
		UI32 skulls = 0;
		const String zoneName = label.GetString("zone", s_strNone);
		if (!zoneName.IsEmpty()) {
			SWorldMapZone zone;
			if (!m_pSource || !m_pSource->FindZone(zoneName, zone))
				continue;
			key = zone.m_strTitle;
			skulls = zone.m_uiSeverity;
		} else {
			key = label.GetString("text", s_strNone);
		}
		if (key.IsEmpty())
			continue;
		SLocString text(key);
		const bool bDangerous = strength > 0 && skulls > strength;
		const Vec3f scale = locator.GetScale();
		const Vec2f size = label.GetBool("free_scale", false) ? Vec2f(-4.0f * scale.z, -4.0f * scale.x) : Vec2f(-4.0f, -4.0f);
		if (label.GetBool("free_rotate", false)) {
			const Matrix43& frame = locator.ConstMatrix();
			draw.SetCustomPlane(frame.Row(0), frame.Row(2), size * 0.01f);
		} else {
			draw.SetScaledPlane(0, size);
		}
		const Vec3f position = locator.GetPosition();
		draw.SetOrigin(position + Vec3f(0.0f, 0.1f, 0.0f));
		for (UI32 pass = 0; pass < 2; ++pass) {
			const UI32 uiPassColor = pass == 0 ? PackColor(Color4(0.35f, 0.0f, 0.0f, 0.0f)) : PackColor(Color4(0.65f, 1.0f, 1.0f, 1.0f));
			draw.m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
			draw.m_auiColors[0] = uiPassColor;
			draw.SelectFont(14);
			draw.DrawTextPos(Vec2f(0.0f, 0.0f), u"%s", text.GetText());
			if (skulls > 0 && spSkull) {
				const float spacing = std::round(draw.GetGenboxSize(spSkull).x * 0.75f * 1.5f);
				float x = -std::round(float(skulls - 1) * spacing * 0.5f);
				const float y = 25.0f;
				for (UI32 i = 0; i < skulls; ++i, x += spacing) {
					Vec2f at(x, y);
					draw.m_uiAlign = ALIGN_HCENTER | ALIGN_TOP;
					if (pass == 1 && bDangerous) {
						const float shake = 0.25f * pulse * pulse * pulse;
						at = at + Vec2f(float(RandSigned()), float(RandSigned())) * shake;
						const float q = 0.75f + 0.25f * pulse;
						draw.m_auiColors[0] = PackColor(Color4(0.9f, 1.0f, 1.0f - 0.5f * q, 1.0f - 0.5f * q));
						if (spGlow) {
							const float g = 0.25f + 0.25f * pulse;
							const UI32 uiSkull = draw.m_auiColors[0];
							draw.m_auiColors[0] = PackColor(Color4(g * 0.65f, g, 0.0f, 0.0f));
							draw.SetBlendMode(BLEND_ADD);
							draw.DrawGenboxScaled(Vec2f(at.x, at.y - 18.0f), spGlow, DRAW_SCALE, 0, 0.75f);
							draw.SetBlendMode(BLEND_NORMAL);
							draw.m_auiColors[0] = uiSkull;
						}
					} else {
						draw.m_auiColors[0] = uiPassColor;
					}
					draw.DrawGenboxScaled(at, spSkull, DRAW_SCALE, 0, 0.75f);
				}
			}
			draw.SetOrigin(position + Vec3f(0.0f, kLabelLift, 0.0f));
		}
	}
	m_ShakeState = pMath->GetState();
	m_bShakeState = true;
	pMath->SetState(campaign);
	draw.m_uiAlign = uiAlign;
	draw.m_auiColors[0] = uiColor;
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
	m_fRouteStart = 0.0f;
	m_fRoutePause = 0.0f;
	m_fRoutePhase = 1.0f;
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
