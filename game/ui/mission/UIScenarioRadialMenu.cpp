// The radial menu's life, its per-frame update with the radar, its 2D pass
// and its touches: arming, drag targeting and the orders they give.
#include "game/ui/mission/UIScenarioRadialMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/db/console/CommandLine.h"
#include "engine/draw/DrawBase.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/platform/Platform.h"
#include "engine/platform/input/GameTouch.h"
#include "engine/scene/SGCamera.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/InfluenceFilter.h"
#include "game/scenario/ScenarioCapturePoint.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioObjective.h"
#include "game/scenario/ScenarioUnit.h"
#include "game/scenario/ScenarioUnitDef.h"
#include "game/ui/operative/OpPropertyContainer.h"
#include "game/ui/mission/UIScenarioKinds.h"
#include "game/ui/operative/UIOperative.h"
#include "game/world/level/GameLocator.h"

namespace vorn {

namespace {

// The ring is laid out in radians. A slot at minus kMenuQuarter sits straight above the centre,
// because Draw adds the sine to a y that grows downwards.
constexpr float kMenuTurn = 6.283f;
constexpr float kMenuQuarter = 1.57075f;
// The free-ground probe of an aimed ability.
constexpr UI32 kMenuGroundQuery = 2074;

// These names are how Draw tells OnTouch what a button does. A new button record is already
// "ability", so Draw writes a name only for the others, and OnTouch compares them ignoring case.
const String kEntrySheet("sheet");
const String kEntryAbility("ability");
const String kEntryClose("close");
const String kEntryBack("back");

// In this menu kind 2 goes with a drop that is accepted, kind 5 with a cancelled or refused one.
// Without a platform object nothing happens.
void MenuHaptic(I32 kind) {
	if (CPlatform* pPlatform = Platform())
		pPlatform->PlayHaptic(kind);
}

void MenuCommand(const SCommandLine& line) {
	if (CEngineGameApp* pApp = EngineApp())
		pApp->ExecuteCommand(line.GetText());
}

// Both scan types use the radar instead of an aim: type 6 looks for hostile units, type 7 for the
// targets of objectives (see GatherBlips).
bool IsRadarType(UI32 type) { return type == 6 || type == 7; }

bool FiniteVec(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The touch's ray on the world's ground level (normal and offset). A ray or
// a hit that is not finite hits nothing: it would send an order to NaN.
bool MenuGroundHit(CGameWorldScenario* pWorld, const STouchSnapshot& at, Vec3f& hit) {
	if (!pWorld || !FiniteVec(at.m_vOrigin) || !FiniteVec(at.m_vDirection))
		return false;
	const float* pPlane = pWorld->GetTileMap().GetGroundLevel();
	const Vec3f n(pPlane[0], pPlane[1], pPlane[2]);
	const float d = pPlane[3];
	const Vec3f& o = at.m_vOrigin;
	const Vec3f& v = at.m_vDirection;
	// The hit lies at t = -side / nv along the ray. With a level ground at height 0, an origin 10
	// up and a direction falling 0.5 per unit, side is 10, nv is -0.5 and t is 20. Equal signs
	// mean the plane lies behind the ray, which is refused, as is an origin exactly on the plane.
	// A ray almost parallel to the ground gives its own origin, which also avoids dividing by
	// nearly zero.
	const float nv = n.x * v.x + n.y * v.y + n.z * v.z;
	const float side = n.x * o.x + n.y * o.y + n.z * o.z + d;
	if (std::fabs(nv) <= 0.0001f)
		hit = o;
	else if ((nv < 0.0f) == (side < 0.0f) || side == 0.0f)
		return false;
	else
		hit = o + v * (-side / nv);
	return FiniteVec(hit);
}

// The radar knows the host only as a void pointer. The constructor stores it from an
// IRadialMenuHost pointer, so the cast back must name exactly that type.
void SampleFromRadar(const DBRef& sample, float volume, void* pUser) {
	IRadialMenuHost* pHost = static_cast<IRadialMenuHost*>(pUser);
	if (pHost)
		pHost->PlayMenuSample(sample, volume);
}

// Color4 takes alpha first. Alpha is halved with the colour, so (1, 0.125, 0.5, 0.625) becomes
// (0.5, 0.0625, 0.25, 0.3125).
Color4 MenuHalf(const Color4& c) { return Color4(c.a * 0.5f, c.r * 0.5f, c.g * 0.5f, c.b * 0.5f); }

} // namespace

// ---- life ---------------------------------------------------------------------------------

SScenarioPropertyPopup::SScenarioPropertyPopup() {}
SScenarioPropertyPopup::~SScenarioPropertyPopup() {}

// The containers are dropped before the card they were built from. The entity link is not touched
// here.
void SScenarioPropertyPopup::Release() {
	m_spSkills = nullptr;
	m_spMutations = nullptr;
	m_spTraits = nullptr;
	m_spCard = nullptr;
}

UIScenarioRadialMenu::UIScenarioRadialMenu(IRadialMenuHost* pHost)
	: m_CancelLabel(String("action_cancel")), m_CloseLabel(String("ui_game_close")), m_pHost(pHost) {
	const DBRef colors = CEngineGameApp::GetDBRef("/game.ui.colors");
	m_HealthFill = colors.GetColor4("health_bar_fill", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	m_HealthBack = colors.GetColor4("health_bar_bg", Color4(1.0f, 1.0f, 1.0f, 1.0f));
	// The radar keeps the host pointer for its sounds, and the menu keeps its own copy, so the
	// host has to outlive the menu.
	m_Radar.m_pfnSample = &SampleFromRadar;
	m_Radar.m_pSampleUser = pHost;
}

UIScenarioRadialMenu::~UIScenarioRadialMenu() {}

// The selection is a weak link that is tested again on each call, so an operative who dies while
// the menu is open turns up as null here. Draw and OnTouch answer that by closing the menu, and so
// does Update once the menu has fully opened.
CScenarioEntity* UIScenarioRadialMenu::GetSelected() const {
	CScenarioEntity* pEntity = m_Selected.Get();
	// A dead or removed operative has no menu.
	if (!pEntity || pEntity->IsDestroyed() || pEntity->IsDead())
		return nullptr;
	return pEntity;
}

CScenarioOperative* UIScenarioRadialMenu::GetOperative() const {
	CScenarioEntity* pEntity = GetSelected();
	return pEntity && IsKindOf(pEntity, &CScenarioOperative::s_ClassDesc) ? static_cast<CScenarioOperative*>(pEntity)
																		   : nullptr;
}

// The name is joined to the samples path, so "MENU_back" is looked up as "/samples.MENU_back".
// Without a host nothing is looked up or played.
void UIScenarioRadialMenu::PlayUISample(const char* pszName) {
	if (!m_pHost)
		return;
	String path("/samples.");
	path.Append(String(pszName));
	m_pHost->PlayMenuSample(CEngineGameApp::GetDBRef(path.GetText()), 1.0f);
}

void UIScenarioRadialMenu::Open(CScenarioEntity* pEntity) {
	if (!pEntity)
		return;
	// Tested before the flag is set, so reopening for another operative restarts the fade without
	// the popup sound.
	if (!m_bOpen)
		PlayUISample("MENU_popup");
	m_bOpen = true;
	m_Armed.Clear();
	m_OffsetTarget = m_Offset = Vec2f(0.0f, 0.0f);
	m_bAiming = m_bAimInvalid = false;
	m_fOpenFade = 0.0f;
	m_Selected = pEntity;
	m_fTimeOpen = 0.0f;
}

// Safe to call repeatedly in the sense of sound only: the frame and touch code call this whenever
// the selection is gone, and the open flag keeps the sound to the first call.
void UIScenarioRadialMenu::Close() {
	if (m_bOpen)
		PlayUISample("MENU_back");
	m_bOpen = false;
	m_Armed.Clear();
	m_Info.Clear();
	m_OffsetTarget = m_Offset = Vec2f(0.0f, 0.0f);
	m_bAiming = m_bAimInvalid = false;
	m_Hovered.Reset();
	// While the fade is still above 0 the selection is kept, because Draw needs the operative's
	// position to show the ring closing.
	if (m_fOpenFade <= 0.0f)
		m_Selected.Reset();
}

bool UIScenarioRadialMenu::SelectByName(const String& name) {
	CGameWorldScenario* pWorld = m_pHost ? m_pHost->GetScenarioWorld() : nullptr;
	CScenarioRunState* pRun = pWorld ? pWorld->GetRunState() : nullptr;
	if (!pRun)
		return false;
	for (const TWeakRef<CScenarioUnit>& member : pRun->GetSquadUnits()) {
		CScenarioUnit* pUnit = member.Get();
		if (pUnit && IsKindOf(pUnit, &CScenarioOperative::s_ClassDesc) && pUnit->GetName().Equals(name, true)) {
			m_Selected = pUnit;
			return true;
		}
	}
	return false;
}

bool UIScenarioRadialMenu::IsRadarArmed() const { return IsRadarType(m_Armed.GetTargetType()); }

// Drops the armed ability and leaves the menu open. Only the offset's target is reset, so the ring
// glides back over the next updates instead of jumping.
void UIScenarioRadialMenu::Disarm() {
	m_bAiming = m_bAimInvalid = false;
	m_Armed.Clear();
	m_OffsetTarget = Vec2f(0.0f, 0.0f);
}

// The ring overshoots and settles: the first half of the fade grows it, the second half takes a
// third off again. A fade of 0.25 gives 75, 0.5 gives 150, 0.75 gives 125 and 1 gives 100. Closing
// runs the same curve backwards, so the ring swells before it shrinks.
float UIScenarioRadialMenu::RingRadius(float f) {
	return (1.5f * std::min(2.0f * f, 1.0f) - 0.5f * std::max(2.0f * f - 1.0f, 0.0f)) * 100.0f;
}

// ---- the frame ----------------------------------------------------------------------------

void UIScenarioRadialMenu::Update(float dt) {
	// A NaN step would stay in the fade, the timers and the radar for good, since each adds to its
	// own last value.
	if (!std::isfinite(dt) || dt < 0.0f)
		dt = 0.0f;
	if (m_bOpen) {
		// Opening takes an eighth of a second and closing a twelfth.
		m_fOpenFade = std::min(m_fOpenFade + 8.0f * dt, 1.0f);
		m_fTimeOpen += dt;
	} else {
		m_fOpenFade = std::max(m_fOpenFade - 12.0f * dt, 0.0f);
	}
	// The hint clock runs at 0.45 per second and Draw shows the drag hint below 3.0, so a hint
	// lasts about 6.7 seconds after OnTouch sets the clock to 0.
	m_fHintTime += 0.45f * dt;
	m_fMenuAlpha += (m_fMenuAlphaTarget - m_fMenuAlpha) * 0.5f;
	// Half of the remaining way is covered per call, whatever dt is: an offset that has 100 to go
	// has 50 left after one update and 25 after two.
	m_Offset = m_Offset + (m_OffsetTarget - m_Offset) * 0.5f;
	// Button timers, the camera following the aim and the radar run only with the menu fully open,
	// not during the opening or closing fade.
	if (m_fOpenFade < 1.0f)
		return;
	CScenarioEntity* pEntity = GetSelected();
	if (!pEntity) {
		Close();
		return;
	}
	for (SRadialMenuButton& button : m_aButtons)
		button.Update(dt);
	if (m_bAiming && m_Armed.IsLive() && m_pHost) {
		const Vec3f e = pEntity->GetPosition();
		const Vec3f d = m_vAimPoint - e;
		const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
		const float range = m_Armed.m_Ability.Get()->GetRange();
		// The distance is taken from where the operative stands now, so if the operative moves out
		// of range of the aim point the camera stops following it.
		if (dist < range || (dist <= 0.0001f && range > 0.0f))
			m_pHost->FocusCameraOnArea(m_vAimPoint, 2.0f);
	}
	UpdateRadar(dt);
}

// Sets up the radar afresh each frame from the armed ability, so switching from one scan to
// another changes mode, colours and sounds at once.
void UIScenarioRadialMenu::UpdateRadar(float dt) {
	SScenarioRadar& radar = m_Radar;
	const UI32 type = m_Armed.GetTargetType();
	CScenarioEntity* pEntity = GetSelected();
	if (!IsRadarType(type) || !pEntity) {
		// Opacity goes back to 0 here, so the next scan fades in from nothing. Further down it
		// rises by dt, reaching full after one second.
		radar.m_fOpacity = 0.0f;
		radar.DropBlips();
		return;
	}
	const String& name = m_Armed.m_Ability.Get()->GetName();
	const char* pszScan = "RADAR_objective_scan";
	const char* pszBlip = "RADAR_objective_blip";
	radar.m_fRange = 7.5f;
	// Type 6 comes in two looks, told apart by the ability's name: the prefix "M_" gives pulses
	// without a grid, any other name a sweep with one. Type 7 gives pulses with a grid.
	if (type == 6 && name.StartsWith("M_", true)) {
		radar.m_fSpeed = 1.2f;
		radar.m_iMode = SScenarioRadar::MODE_PULSE;
		radar.m_bGrid = false;
		pszScan = "RADAR_predator_scan";
		pszBlip = "RADAR_predator_blip";
		radar.m_ScanColor1 = Color4(1.0f, 0.125f, 0.0f, 0.0f);
		radar.m_BlipBright = Color4(1.0f, 0.625f, 0.0f, 0.0f);
	} else if (type == 6) {
		radar.m_fSpeed = 0.8f;
		radar.m_iMode = SScenarioRadar::MODE_SWEEP;
		radar.m_bGrid = true;
		pszScan = "RADAR_enemy_scan";
		pszBlip = "RADAR_enemy_blip";
		radar.m_ScanColor1 = radar.m_BlipBright = Color4(1.0f, 1.0f, 0.25f, 0.0f);
	} else {
		radar.m_fSpeed = 1.2f;
		radar.m_iMode = SScenarioRadar::MODE_PULSE;
		radar.m_bGrid = true;
		radar.m_ScanColor1 = radar.m_BlipBright = Color4(1.0f, 0.125f, 0.5f, 0.625f);
	}
	radar.m_ScanColor0 = MenuHalf(radar.m_ScanColor1);
	radar.m_BlipDim = MenuHalf(radar.m_BlipBright);
	// The lookup runs every frame, but the radar's reference is replaced only when the name leads
	// to a different node.
	const auto setSample = [](DBRef& ref, const char* pszName) {
		String path("/samples.");
		path.Append(String(pszName));
		const DBRef node = CEngineGameApp::GetDBRef(path.GetText());
		if (node.GetNode() != ref.GetNode())
			ref = node;
	};
	setSample(radar.m_ScanSample, pszScan);
	setSample(radar.m_BlipSample, pszBlip);
	radar.m_fOpacity = std::clamp(radar.m_fOpacity + dt, 0.0f, 1.0f);
	radar.m_vCentre = pEntity->GetPosition();
	// The order matters: the marks are cleared, GatherBlips reports what is there this frame, and
	// only then is the radar advanced. Clearing later would wipe the marks of this frame's finds.
	for (SRadarBlip& blip : radar.m_aBlips)
		blip.m_uiSeen = 0;
	GatherBlips();
	radar.Update(dt);
}

// Called from UpdateRadar with a scan armed, so a type other than 6 is taken to be the objective
// scan. The finds go straight to the radar; nothing is kept here.
void UIScenarioRadialMenu::GatherBlips() {
	CScenarioEntity* pSelf = GetSelected();
	CGameWorldScenario* pWorld = m_pHost ? m_pHost->GetScenarioWorld() : nullptr;
	CScenarioRunState* pRun = pWorld ? pWorld->GetRunState() : nullptr;
	if (!pSelf || !pRun)
		return;
	if (m_Armed.GetTargetType() == 6) {
		CDBNode* pRecords = pRun->GetEntityNode().GetNode();
		const UI32 count = pRecords ? pRecords->GetChildCount() : 0;
		for (UI32 i = 0; i < count; ++i) {
			// Every record each frame: the other records' walks end at the
			// entity's class.
			CDBNode* pNode = pRecords->GetChild(i);
			if (!FirstKindOf(pNode, {&CScenarioUnit::s_ClassDesc}, &CScenarioEntity::s_ClassDesc))
				continue;
			CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(pNode);
			const CScenarioUnitDef* pDef = pUnit->GetUnitDef();
			// Left out are units with flag bit 2, the dead, the immortal and those the operative
			// is not hostile to. A unit without a definition does not count as immortal.
			if ((pUnit->GetFlags() & 2) || pUnit->IsDead() || (pDef && pDef->m_bImmortal) || !pSelf->IsHostileTo(pUnit))
				continue;
			m_Radar.Found(pUnit, pUnit->GetPosition(), 0);
		}
		// Scans whose name starts with "S_" also show the exits, marked with their own kind so the
		// radar can tell them from units.
		if (m_Armed.m_Ability.Get()->GetName().StartsWith("S_"))
			for (const DBRef& exit : pRun->GetExitLocators()) {
				CDBNode* pNode = exit.GetNode();
				if (pNode && IsKindOf(pNode, &db::CDBGameLocator::s_ClassDesc))
					m_Radar.Found(pNode, static_cast<db::CDBGameLocator*>(pNode)->GetPosition(), SScenarioRadar::KIND_EXIT);
			}
		return;
	}
	// Only links that are active and not hidden count, so the scan does not give away an objective
	// the mission keeps hidden. Captured points and dead units drop out as well.
	for (const SEntityLink& link : pRun->GetEntityLinks()) {
		if (link.IsHidden() || !link.IsActive())
			continue;
		CDBNode* pData = link.m_Data.Get();
		if (pData && IsKindOf(pData, &CScenarioObjectiveData_Capture::s_ClassDesc)) {
			CScenarioObjectiveData_Capture* pCapture = static_cast<CScenarioObjectiveData_Capture*>(pData);
			for (I32 t = 0; t < CScenarioObjectiveData_Capture::MAX_TARGETS; ++t) {
				CScenarioCapturePoint* pPoint = pCapture->GetTarget(t);
				if (pPoint && !pPoint->IsDead() && !pPoint->IsCaptured())
					m_Radar.Found(pPoint, pPoint->GetPosition(), 0);
			}
		} else if (pData && IsKindOf(pData, &CScenarioObjectiveData_Kill::s_ClassDesc)) {
			for (const TWeakRef<CScenarioUnit>& target : static_cast<CScenarioObjectiveData_Kill*>(pData)->m_aTargets) {
				CScenarioUnit* pUnit = target.Get();
				if (pUnit && !pUnit->IsDead())
					m_Radar.Found(pUnit, pUnit->GetPosition(), 0);
			}
		}
	}
}

// Lays out the buttons anew each frame; HitTest and Update work on what the last Draw left. The
// list is emptied before any early return, so a menu that could not be drawn cannot be touched
// either.
void UIScenarioRadialMenu::Draw(CDrawBase* pDraw, CSGCamera* pCamera) {
	m_aButtons.RemoveAll();
	CScenarioEntity* pEntity = GetSelected();
	if (!pEntity) {
		Close();
		return;
	}
	// Closed and faded out: nothing to draw or touch.
	if (!pDraw || !pCamera || (!m_bOpen && m_fOpenFade <= 0.0f))
		return;
	float projected[2];
	if (!pCamera->ProjectToScreen(projected, pEntity->GetPosition() + Vec3f(0.0f, 1.0f, 0.0f)) ||
		!std::isfinite(projected[0]) || !std::isfinite(projected[1]))
		return;
	m_Centre = Vec2f(projected[0], projected[1]);
	m_Portrait.Sweep();
	const float f = m_fOpenFade;
	const float r = RingRadius(f);

	TArray<SRadialMenuEntry>& entries = m_aEntries;
	entries.RemoveAll();
	SRadialMenuEntry sheet;
	sheet.m_EntryName = kEntrySheet;
	entries.Add(sheet);
	// Toggles come first, then activated abilities, each in the operative's own list order.
	// Abilities of another usage get no button.
	for (UI32 usage : {UI32(CScenarioAbility::USAGE_TOGGLE), UI32(CScenarioAbility::USAGE_ACTIVATED)})
		for (const SAbilityRef& ability : pEntity->GetAbilityList())
			if (ability.IsLive() && ability.GetUsage() == usage) {
				SRadialMenuEntry entry;
				entry.m_Ability = ability;
				entries.Add(entry);
			}
	const UI32 n = entries.GetCount();
	// The sheet entry is added unconditionally, so n is at least 1. With three abilities n is 4
	// and the slots lie above, right, below and left of the centre.
	const float step = kMenuTurn / float(n);
	SGenbox* pButtonBox = Box(pDraw, BOX_BUTTON);
	Vec2f size = pButtonBox ? pDraw->GetGenboxSize(pButtonBox) : Vec2f(96.0f, 96.0f);

	const bool bTargeted = IsRadarType(m_Armed.GetTargetType()) || (m_Armed.IsLive() && m_Armed.IsTargeted());
	if (bTargeted) {
		for (UI32 i = 0; i < n; ++i)
			if (!entries[i].m_Ability.IsEmpty() && entries[i].m_Ability == m_Armed) {
				const float a = -kMenuQuarter + float(i) * step;
				// The offset is the armed slot's own vector turned round, which brings that slot
				// onto the operative. For the second of four slots the angle is 0, so with a
				// radius of 100 the ring moves 100 to the left.
				m_OffsetTarget = Vec2f(-std::cos(a) * r, -std::sin(a) * r);
				m_fMenuAlphaTarget = 0.0f;
				break;
			}
	} else {
		m_fMenuAlphaTarget = 0.5f;
	}

	// At a fade of 0.1 the radius r is 30 and big is 3, so the inner edge of the bright line, big
	// - 3, is just reaching 0.
	if (!bTargeted && f > 0.1f) {
		const float big = r * f;
		const UI32 saved = pDraw->m_auiColors[1];
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		const auto ring = [&](float inner, float outer, const Color4& c0, const Color4& c1) {
			pDraw->m_auiColors[0] = PackColor(c0);
			pDraw->m_auiColors[1] = PackColor(c1);
			pDraw->DrawRingPos(m_Centre, DRAW_SHADE_V, std::max(inner, 0.0f), outer, kMenuTurn, 1.0f);
		};
		ring(big + 1.0f, big + 350.0f, Color4(0.7f * f, 0.0f, 0.0f, 0.0f), Color4(0.0f, 0.0f, 0.0f, 0.0f));
		ring(big + 1.0f, big + 150.0f, Color4(0.7f * f, 1.0f, 1.0f, 1.0f), Color4(0.0f, 0.0f, 0.0f, 0.0f));
		ring(big - 3.0f, big + 5.0f, Color4(0.0f, 1.0f, 1.0f, 1.0f), Color4(f, 1.0f, 1.0f, 1.0f));
		// The second colour belongs to the caller and is put back. The first colour and the
		// alignment are set to fixed defaults instead.
		pDraw->m_auiColors[1] = saved;
		pDraw->m_auiColors[0] = 0xFFFFFFFFu;
		pDraw->m_uiAlign = 0;
	}

	const Vec2f ringCentre = m_Centre + m_Offset;
	float a = -kMenuQuarter;
	const bool bArmed = !m_Armed.IsEmpty();
	for (UI32 i = 0; i < n; ++i) {
		const SRadialMenuEntry& entry = entries[i];
		// Added before the skip below, so each entry has a record at its own index. The record of
		// the armed targeted ability stays at its defaults and is not drawn.
		m_aButtons.Add(SRadialMenuButton());
		if (bTargeted && !entry.m_Ability.IsEmpty() && entry.m_Ability == m_Armed)
			continue;
		SRadialMenuButton& button = m_aButtons[m_aButtons.GetCount() - 1];
		button.m_EntryName = entry.m_EntryName;
		button.m_Ability = entry.m_Ability;
		button.m_bHighlight = entry.m_bHighlight;
		const Vec2f c(ringCentre.x + r * std::cos(a), ringCentre.y + r * std::sin(a));
		button.m_fX = c.x - 0.5f * size.x;
		button.m_fY = c.y - 0.5f * size.y;
		button.m_fW = size.x;
		button.m_fH = size.y;
		DrawButton(pDraw, button, true);
		// Done after drawing, so DrawButton still sees the name. With its name gone the button
		// matches nothing in OnTouch, and a quick tap on it falls through to disarming the current
		// ability.
		if (bArmed && !(button.m_Ability == m_Armed))
			button.m_EntryName = String();
		a += step;
	}

	float aim[2];
	if (m_bAiming && pCamera->ProjectToScreen(aim, m_vAimPoint) && std::isfinite(aim[0]) && std::isfinite(aim[1])) {
		// The aim gets a button of its own after the ring's. A tap on it confirms the armed
		// ability, or disarms it when the aim is invalid and the button is named "back".
		m_aButtons.Add(SRadialMenuButton());
		SRadialMenuButton& button = m_aButtons[m_aButtons.GetCount() - 1];
		button.m_Ability = m_Armed;
		button.m_bHighlight = true;
		button.m_fX = aim[0] - 0.5f * size.x;
		button.m_fY = aim[1] - 0.5f * size.y;
		button.m_fW = size.x;
		button.m_fH = size.y;
		if (m_bAimInvalid)
			button.m_EntryName = kEntryBack;
		DrawButton(pDraw, button, true);
	}

	const SAbilityRef* pShown = nullptr;
	// The card of a held button goes before that of the armed ability, and that before the hint's.
	if (m_Info.IsLive())
		pShown = &m_Info;
	else if (m_Armed.IsLive())
		pShown = &m_Armed;
	else if (m_Hint.IsLive())
		pShown = &m_Hint;
	if (pShown) {
		const RectI& view = pDraw->GetViewport();
		// Anchored to the bottom right corner: a 1280 by 720 viewport at the origin puts the box
		// at 1007, 338.
		const Rect box(float(view.x + view.w) - INFO_MARGIN - INFO_W, float(view.y + view.h) - INFO_MARGIN - INFO_H,
			INFO_W, INFO_H);
		ShowPropertyInfo(m_Popup, pEntity, pShown->m_Ability.Get()->GetName(), pDraw, box, 1.0f);
	}
	if (m_Hint.IsLive() && m_fHintTime < 3.0f)
		for (const SRadialMenuButton& button : m_aButtons)
			if (button.m_Ability == m_Hint) {
				DrawHint(pDraw, button);
				break;
			}
	// The storage stays; the abilities are not held past the frame.
	entries.RemoveAll();
	pDraw->m_uiAlign = 0;
	pDraw->m_auiColors[0] = 0xFFFFFFFFu;
}

// Finds two things: m_iOver, the button under the finger now, margins included, and m_iStart, the
// first button whose own test accepts the touch. Only the second decides the result, so m_iOver
// may be set when this returns false.
bool UIScenarioRadialMenu::HitTest(const CGameTouchInput& touch) {
	m_iOver = -1;
	m_iStart = -1;
	if (m_aButtons.IsEmpty())
		return false;
	const float x = touch.m_Current.m_fX;
	const float y = touch.m_Current.m_fY;
	for (UI32 i = 0; i < m_aButtons.GetCount(); ++i) {
		const SRadialMenuButton& b = m_aButtons[i];
		if (x >= b.m_fX - b.m_fMargin && x <= b.m_fX + b.m_fW + b.m_fMargin && y >= b.m_fY - b.m_fMargin &&
			y <= b.m_fY + b.m_fH + b.m_fMargin) {
			m_iOver = I32(i);
			break;
		}
	}
	for (UI32 i = 0; i < m_aButtons.GetCount(); ++i)
		if (m_aButtons[i].HitTest(touch)) {
			m_iStart = I32(i);
			return true;
		}
	return false;
}

// ---- touches ------------------------------------------------------------------------------

bool UIScenarioRadialMenu::OnTouch(CGameTouchInput& touch) {
	if (!GetSelected()) {
		Close();
		return false;
	}
	// A finger lifted where it went down is a tap to the player, however long
	// it rested: on a slow frame a quick press already reads as a hold, which
	// the camera's pan takes, and the menu would stay open over the ground
	// that was tapped.
	const bool bStillRelease = touch.m_iState == GESTURE_HOLD && !touch.m_bDown && !touch.m_bDragging;
	if (touch.m_pOwnerObject && touch.m_pOwnerObject != this) {
		if (!bStillRelease)
			return false;
		if (!m_Armed.IsEmpty())
			Disarm();
		else
			Close();
		return true;
	}
	// Each touch that gets this far ends the hint, and the held card goes as soon as the finger is
	// up.
	m_Hint.Clear();
	if (!touch.m_bDown)
		m_Info.Clear();
	// Once a drag has captured the touch the buttons are no longer asked, so crossing another
	// button on the way does not arm it.
	const bool bCaptured = touch.m_pOwnerObject == this;
	if (!bCaptured) {
		HitTest(touch);
		// Past 0.25 a touch over a button only shows the card, and its release is swallowed, so
		// reading a card neither uses the ability nor closes the menu.
		if (m_iOver >= 0 && touch.m_fAge > 0.25f) {
			const SRadialMenuButton& over = m_aButtons[UI32(m_iOver)];
			if (touch.m_bDown && over.m_EntryName.Equals(kEntryAbility, true))
				m_Info = over.m_Ability;
			return true;
		}
		if (m_iStart >= 0) {
			// A copy: arming or closing may touch the array.
			const SRadialMenuButton button = m_aButtons[UI32(m_iStart)];
			const String& name = button.m_EntryName;
			const SAbilityRef& b = button.m_Ability;
			if (button.m_bClicked) {
				if (name.Equals(kEntryClose, true)) {
					Close();
					return true;
				}
				if (name.Equals(kEntryBack, true)) {
					Disarm();
					return true;
				}
				if (name.Equals(kEntrySheet, true)) {
					// The name is one quoted argument: a saved name holding ";"
					// or a quote runs nothing more.
					SCommandLine line("ui_show_op_sheet");
					line.AddQuoted(GetSelected()->GetName().GetText());
					MenuCommand(line);
					return true;
				}
				if (name.Equals(kEntryAbility, true)) {
					if (!m_Armed.IsEmpty() && b == m_Armed) {
						// Confirm must come first: it reads the armed ability and the aim, and
						// Disarm clears both.
						Confirm();
						Disarm();
					} else if (b.IsLive() && b.IsTargeted()) {
						PlayUISample("MENU_locked");
						m_Hint = b;
						if (b.m_Ability.Get()->CanUse(b.m_Data.Get()))
							m_fHintTime = 0.0f;
					} else {
						m_Armed = b;
						CheckArmed();
					}
					return true;
				}
			} else if (name.Equals(kEntryAbility, true)) {
				if (m_Armed.IsEmpty() || !(b == m_Armed)) {
					if (touch.m_iState == GESTURE_HOLD && touch.m_bDragging) {
						const float dx = std::fabs(touch.m_Current.m_fX - touch.m_Start.m_fX);
						const float dy = std::fabs(touch.m_Current.m_fY - touch.m_Start.m_fY);
						// A hold that has begun to move becomes a drag along its larger axis: 12
						// across and 5 down is an X drag, and a tie goes to Y. The change is
						// written into the touch itself.
						touch.m_iState = dx > dy ? GESTURE_DRAG_X : GESTURE_DRAG_Y;
					}
					if (touch.m_bDown && (touch.m_iState == GESTURE_DRAG_X || touch.m_iState == GESTURE_DRAG_Y)) {
						touch.m_pOwnerObject = this;
						m_Armed = b;
						CheckArmed();
					}
				}
				// Tested again because CheckArmed may just have cleared the armed ability. The aim
				// itself starts with the next touch call, which finds the touch owned by the menu
				// and goes to Drag.
				if (m_Armed.IsLive() && m_Armed.IsTargeted() && touch.m_bDown &&
					(touch.m_iState == GESTURE_HOLD || touch.m_iState == GESTURE_DRAG_X || touch.m_iState == GESTURE_DRAG_Y)) {
					touch.m_pOwnerObject = this;
					PlayUISample("MENU_drag_item");
					CScenarioOperative* pOp = GetOperative();
					// Picking the ability up again withdraws the operative's standing order for
					// that same ability; other orders are left alone.
					if (pOp && pOp->GetOrder() == CScenarioOperative::ORDER_ABILITY &&
						pOp->GetOrderContext().Equals(m_Armed.m_Ability.Get()->GetName()))
						pOp->ClearOrder();
				}
				return true;
			} else {
				return true;
			}
		}
	}
	if (m_Armed.IsLive() && m_Armed.IsTargeted() && touch.m_pOwnerObject == this)
		return Drag(touch);
	// A tap outside the buttons takes back one step at a time: the first disarms, the next closes
	// the menu.
	if (touch.m_iState == GESTURE_TAP || bStillRelease) {
		if (!m_Armed.IsEmpty())
			Disarm();
		else
			Close();
		return true;
	}
	return false;
}

// Ends the aim but not the menu. The touch stays owned by the menu with nothing armed, so the rest
// of the gesture does not reach Drag again.
void UIScenarioRadialMenu::CancelDrag() {
	MenuHaptic(5);
	PlayUISample("MENU_drag_cancel");
	m_bAiming = false;
	m_Armed.Clear();
	m_OffsetTarget = Vec2f(0.0f, 0.0f);
	m_bAimInvalid = true;
	CScenarioEntity* pEntity = GetSelected();
	if (m_pHost && pEntity)
		m_pHost->FocusCameraOnArea(pEntity->GetPosition(), 5.0f);
}

// One step of an aiming drag. OnTouch calls it only with a live, targeted ability armed, which is
// why the ability is used without a test.
bool UIScenarioRadialMenu::Drag(CGameTouchInput& touch) {
	CScenarioEntity* pEntity = GetSelected();
	CGameWorldScenario* pWorld = m_pHost ? m_pHost->GetScenarioWorld() : nullptr;
	CScenarioAbility* pAbility = m_Armed.m_Ability.Get();
	CScenarioAbilityData* pData = m_Armed.m_Data.Get();
	Vec3f hit;
	if (!pEntity || !MenuGroundHit(pWorld, touch.m_Current, hit)) {
		CancelDrag();
		return true;
	}
	const Vec3f e = pEntity->GetPosition();
	const Vec3f D = hit - e;
	const float squared = D.x * D.x + D.y * D.y + D.z * D.z;
	// Bringing the finger back onto the operative cancels. Written as a negated test so that a NaN
	// distance cancels too.
	if (!(squared > 0.0001f)) {
		CancelDrag();
		return true;
	}
	// The release is judged by the aim point and validity of the last step with the finger down;
	// neither is worked out again for the lifting touch.
	if (!touch.m_bDown) {
		if (m_bAimInvalid) {
			CancelDrag();
		} else if (pAbility->CanUse(pData)) {
			MenuHaptic(2);
			PlayUISample("MENU_drop_item");
			Confirm();
		} else {
			MenuHaptic(5);
			PlayUISample("MENU_locked");
			m_Armed.Clear();
			m_OffsetTarget = Vec2f(0.0f, 0.0f);
		}
		return true;
	}
	const float length = std::sqrt(squared);
	const Vec3f u = D * (1.0f / length);
	const float range = pAbility->GetRange();
	const bool bEntity = m_Armed.TargetsEntity();
	float dist = length;
	if (dist > range - 0.0001f)
		dist = std::max(range - 0.0001f, 0.0f);
	else
		m_bAimInvalid = bEntity ? false : dist < 1.0f;
	m_bAiming = true;
	m_vTouchPoint = hit;
	m_vAimPoint = e + u * dist;
	// Moves the aim to just before an obstacle and judges it by how far it now is from the finger,
	// with 2 units allowed. For a touch at 8, clearance up to 6.5 leaves a gap of about 1.5 and is
	// valid; clearance up to 5 leaves about 3 and is not.
	const auto pullBack = [&](float free) {
		dist = std::max(free - 0.001f, 0.0f);
		m_vAimPoint = e + u * dist;
		const Vec3f gap = m_vTouchPoint - m_vAimPoint;
		m_bAimInvalid = gap.x * gap.x + gap.y * gap.y + gap.z * gap.z > 4.0f;
	};
	if (pAbility->RequiresGroundPath() && pWorld) {
		const float flat = std::sqrt(u.x * u.x + u.z * u.z);
		if (flat > 0.0001f) {
			// The march goes along the ground, so height is taken out and the direction brought
			// back to length 1. An aim almost straight up or down has no such direction and is not
			// probed.
			const Vec3f dir(u.x / flat, 0.0f, u.z / flat);
			const float free = pWorld->MarchClearance(pEntity, e, dir, kMenuGroundQuery, true, range, 0.0f);
			if (dist > free)
				pullBack(free);
		}
	} else if (pAbility->RequiresLineOfSight()) {
		// Starts at the aim's own distance, so a blocked line that reports no shorter clearance
		// does not move the aim.
		float free = dist;
		if (!pEntity->CheckLineTo(m_vAimPoint, &free, range, 0.0f) && free < dist)
			pullBack(free);
	}
	if (bEntity) {
		CScenarioEntity* pPrevious = m_Hovered.Get();
		m_Hovered.Reset();
		CScenarioRunState* pRun = pWorld ? pWorld->GetRunState() : nullptr;
		TArray<CScenarioEntity*> candidates;
		if (pRun) {
			SInfluenceFilter filter;
			filter.uiBits = pAbility->GetInfluence();
			filter.pSource = pEntity;
			CollectEntitiesInArea(pRun, SScenarioArea::MakeCircle(e, range), candidates, filter);
		}
		CScenarioEntity* pBest = nullptr;
		// The value is the distance less the target's radius, and it must be below 1: a distance
		// of 1.2 with a radius of 0.5 gives 0.7 and counts, 1.6 gives 1.1 and does not. On a tie
		// the earlier candidate stays.
		float best = 1.0f;
		for (CScenarioEntity* pCandidate : candidates) {
			if (!pCandidate || !pAbility->IsValidTarget(pData, pCandidate))
				continue;
			const Vec3f p = pCandidate->GetPosition();
			const float dx = hit.x - p.x, dy = hit.y, dz = hit.z - p.z;
			const float value = std::sqrt(dx * dx + dy * dy + dz * dz) - pCandidate->GetRadius();
			if (value < best) {
				best = value;
				pBest = pCandidate;
			}
		}
		// Finding a target does not make the aim valid again, so a blocked line stays blocked even
		// with a unit under the finger.
		if (!pBest)
			m_bAimInvalid = true;
		else
			m_Hovered = pBest;
		if (pBest && pBest != pPrevious)
			PlayUISample("MENU_value");
	} else if (!pAbility->IsPositionValid(pData, m_vAimPoint, 0.0f)) {
		m_bAimInvalid = true;
	}
	return true;
}

// Called right after arming. An ability that cannot be used now is dropped again, so callers must
// test m_Armed afterwards.
void UIScenarioRadialMenu::CheckArmed() {
	const UI32 usage = m_Armed.GetUsage();
	if (!m_Armed.IsLive() || (usage != CScenarioAbility::USAGE_ACTIVATED && usage != CScenarioAbility::USAGE_TOGGLE))
		return;
	if (m_Armed.m_Ability.Get()->CanUse(m_Armed.m_Data.Get())) {
		PlayUISample("MENU_action");
		if (IsRadarArmed() && m_pHost)
			m_pHost->FocusCamera(GetSelected());
	} else {
		PlayUISample("MENU_locked");
		m_Armed.Clear();
		m_Info.Clear();
	}
}

// Carries out the armed ability. A type 0 toggle is flipped and the menu stays open; a type 0
// activated ability is used at once; the others become an order to the operative and need an aim
// from Drag. Usability is checked again, as it may have changed since arming.
void UIScenarioRadialMenu::Confirm() {
	CScenarioEntity* pEntity = GetSelected();
	const UI32 usage = m_Armed.GetUsage();
	if (!pEntity || !m_Armed.IsLive() ||
		(usage != CScenarioAbility::USAGE_ACTIVATED && usage != CScenarioAbility::USAGE_TOGGLE))
		return;
	CScenarioAbility* pAbility = m_Armed.m_Ability.Get();
	CScenarioAbilityData* pData = m_Armed.m_Data.Get();
	if (!pAbility->CanUse(pData)) {
		PlayUISample("MENU_locked");
		return;
	}
	const UI32 type = pAbility->GetTargetType();
	if (usage == CScenarioAbility::USAGE_TOGGLE) {
		if (type == 0) {
			if (pData->IsActive())
				pAbility->Deactivate(pData);
			else
				pAbility->Use(pData);
		}
		return;
	}
	if (type == 0) {
		pAbility->Use(pData);
		Close();
		return;
	}
	if (!m_Armed.IsTargeted() || !m_bAiming)
		return;
	CScenarioOperative* pOp = GetOperative();
	if (type == 5) {
		if (pAbility->ShowsArea()) {
			TArray<CScenarioEntity*> affected;
			SAbilityTarget target;
			target.m_vPoint = m_vAimPoint;
			pAbility->PreviewTargets(pData, affected, &target);
			// A warning, not a veto: the first operative in the area pauses the game and posts the
			// messages once, and the order is still given below. Without a valid profile the pause
			// is on.
			for (CScenarioEntity* pHit : affected) {
				if (!pHit || !IsKindOf(pHit, &CScenarioOperative::s_ClassDesc))
					continue;
				IScenarioHost* pScenarioHost = GetScenarioHost();
				const DBRef profile = pScenarioHost ? pScenarioHost->GetProfileNode() : DBRef();
				if (!profile.IsValid() || profile.GetBool("pause_on_friendly_fire", true))
					MenuCommand(SCommandLine("ui_pause"));
				SCommandLine notify("ui_notify");
				// With no operative an empty argument is passed, so the ones after it keep their
				// places.
				notify.AddQuoted(pOp ? pOp->GetPortrait().GetText() : "");
				notify.AddQuoted("tut_scn_friendly_fire");
				notify.AddQuoted("tut_friendly_fire2");
				MenuCommand(notify);
				SCommandLine message("ui_message");
				message.AddQuoted("bad");
				message.AddQuoted("scn_msg_warning");
				message.AddQuoted("scn_msg_friendly_fire");
				MenuCommand(message);
				break;
			}
		}
		if (pOp)
			pOp->OrderUseAbilityAt(pAbility->GetName(), m_vAimPoint);
		Close();
		return;
	}
	CScenarioEntity* pTarget = m_Hovered.Get();
	// The hovered target is a weak link from the last drag step, so it may be gone or no longer
	// valid by now. In that case no order is given and the menu is not closed here.
	if (pTarget && pAbility->IsValidTarget(pData, pTarget)) {
		if (pOp)
			pOp->OrderUseAbilityOn(pAbility->GetName(), pTarget);
		Close();
	}
}

} // namespace vorn
