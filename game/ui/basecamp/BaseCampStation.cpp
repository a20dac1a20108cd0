/*
 * Shows a base-camp station in the world and draws its marker on the screen. Setup reads the
 * definition and sorts the placed instances into levels, so it has to run before the rest. Update
 * looks up the simulation's record by name, switches the instances to the record's level and moves
 * the glow, marker and label fades. DrawHud then projects the anchor and passes it to DrawMarker,
 * which measures the marker, keeps it on the screen, stores its rectangle for GetDrawnRect and
 * draws it.
 */
#include "game/ui/basecamp/BaseCampStation.h"

#include "engine/core/math/Saturate.h"
#include "engine/db/Database.h"
#include "engine/draw/DrawBase.h"
#include "engine/draw/Genbox.h"
#include "engine/draw/locale/LocString.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/SGCamera.h"
#include "game/sim/Simulation.h"
#include "game/sim/stations/SimSlotContainer.h"
#include "game/sim/stations/SimStation.h"
#include "game/ui/gameplay/UIAppHost.h"
#include "game/ui/view/UICurves.h"
#include "game/ui/style/UILabel.h"
#include "game/ui/view/UIMath.h"
#include "game/world/effects/GameFX.h"
#include "game/world/objects/GameEffects.h"
#include "game/world/objects/GameObject.h"
#include "game/world/objects/GameObjectDef.h"
#include "game/world/GameWorld.h"
#include "game/world/level/GameLocator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace vorn {

namespace {

constexpr SDBKind kBaseCampStationKind = {FourCC("uiST"), "ui_station"};
constexpr float kStationTwoPi = 6.283f;
// Pips beyond this many are not drawn: a capacity from data must not turn
// one frame into millions of quads.
constexpr I32 kStationMaxPips = 60;

UI32 StationAlphaByte(float a) { return UI32(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Alpha is the first argument here but the last one PackColor takes.
UI32 StationColor(float a, float r, float g, float b) {
	return PackColor(StationAlphaByte(r), StationAlphaByte(g), StationAlphaByte(b), StationAlphaByte(a));
}

// The host's collection wins over the draw object's own boxes. The result may be null, so
// DrawMarker tests a box before using it.
SGenbox* StationBox(CDrawBase* pDraw, const char* pszName) {
	TSmartPtr<SGenbox> spBox;
	if (IUIAppHost* pHost = GetUIAppHost())
		if (CGenboxCollection* pBoxes = pHost->GetUIGenboxes())
			spBox = pBoxes->Find(pszName);
	if (!spBox && pDraw)
		spBox = pDraw->FindGenbox(pszName);
	// The collection keeps its count on every box it hands out.
	return spBox.Get();
}

// A node that is no placed instance counts as standing at the origin. The cast only serves
// AsGameInstance's parameter; nothing is changed through it.
Vec3f StationInstancePosition(const CDBNode* pNode) {
	const IDBGameInstance* pInstance = AsGameInstance(const_cast<CDBNode*>(pNode));
	return pInstance ? pInstance->GetPosition() : Vec3f(0, 0, 0);
}

// The game object standing on the instance when it is a spawned locator.
CGameObject* StationGameObject(CDBNode* pNode) {
	const db::CDBGameLocator* pLocator = AsGameLocator(pNode);
	CWorldObject* pObject = pLocator ? pLocator->GetWorldObject() : nullptr;
	return pObject && IsKindOf(pObject, &CGameObject::s_ClassDesc) ? static_cast<CGameObject*>(pObject) : nullptr;
}

CDBNode* StationLocator(CGameWorld* pWorld, const String& name) {
	if (!pWorld || name.IsEmpty())
		return nullptr;
	return pWorld->GetLocators().FindItem(name);
}

} // namespace

// ---- the definition ------------------------------------------------------------------

VORN_DEFINE_DBNODE(DBBaseCampStationDef, CDBNode, kBaseCampStationKind);

DBBaseCampStationDef::DBBaseCampStationDef() {
	SetString("display_name", "", &m_sDisplayName);
	SetString("level_type", "", &m_sLevelType);
	SetString("fx_idle", "", &m_sFxIdle);
	SetString("fx_active", "", &m_sFxActive);
	SetBool("user_upgradable", true, &m_bUserUpgradable);
}

// Runs at the first getter that needs it and not in the constructor, where the keys still hold
// their defaults. Once the flag is set, later calls keep the first result.
void DBBaseCampStationDef::Resolve() {
	if (m_bResolved)
		return;
	m_bResolved = true;
	if (m_sLevelType.Equals(String("capacity"), true))
		m_iLevelKind = BASECAMP_LEVEL_CAPACITY;
	else if (m_sLevelType.Equals(String("efficiency"), true))
		m_iLevelKind = BASECAMP_LEVEL_EFFICIENCY;
	else
		m_iLevelKind = BASECAMP_LEVEL_NONE;
	const DBRef self(this);
	m_SmallIcon.ReadFromStyle(self, "icon_s", SUIImage());
	m_LargeIcon.ReadFromStyle(self, "icon_l", SUIImage());
}

I32 DBBaseCampStationDef::GetLevelKind() {
	Resolve();
	return m_iLevelKind;
}

const SUIImage& DBBaseCampStationDef::GetSmallIcon() {
	Resolve();
	return m_SmallIcon;
}

const SUIImage& DBBaseCampStationDef::GetLargeIcon() {
	Resolve();
	return m_LargeIcon;
}

void RegisterBaseCampStationDef(CDatabase& database) {
	// A class id that already has a creator is left alone, so calling this again for the same
	// database does no harm.
	if (!database.GetObjectFactory().FindCreator(DBBaseCampStationDef::s_Creator.GetClassId()))
		database.RegisterCreator(&DBBaseCampStationDef::s_Creator);
}

// ---- set-up ------------------------------------------------------------------------------

VORN_DEFINE_CLASS(CBaseCampStation, CRefObject);

// Returns false, with no member changed, unless the definition is a base-camp station node. A null
// world is accepted: the station then has no instances and no handles.
bool CBaseCampStation::Setup(CGameWorld* pWorld, const DBRef& definition, I32 index) {
	CDBNode* pNode = definition.GetNode();
	if (!pNode || !IsKindOf(pNode, &DBBaseCampStationDef::s_ClassDesc))
		return false;
	DBBaseCampStationDef& def = *static_cast<DBBaseCampStationDef*>(pNode);

	m_sName = def.GetName();
	m_iBadgeCount = 0;
	m_iIndex = index;
	m_fGlow = 0.0f;
	// A new station starts with attention, so its marker fades in for ATTENTION_SECONDS even
	// without a badge.
	m_bAttention = true;
	m_fAttentionTime = ATTENTION_SECONDS;
	m_bMarkerHidden = false;
	m_bPulsing = false;
	m_fMarkerAlpha = 0.0f;
	m_fLabelAlpha = 0.0f;

	m_sDisplayName = def.GetDisplayName();
	m_Icon = def.GetSmallIcon();
	m_bShowOccupancy = definition.GetBool("hud_show_occupancy", false);
	m_sTapCommand = definition.GetString("tap_cmd", EmptyString());
	m_iLevelKind = def.GetLevelKind();

	m_pIconHandle = StationLocator(pWorld, definition.GetString("icon_handle_name", EmptyString()));
	m_pTapHandle = StationLocator(pWorld, definition.GetString("tap_handle_name", EmptyString()));

	m_aLevels.RemoveAll();
	TArray<CDBNode*> all;
	if (pWorld)
		for (IDBGameInstance* pInstance : pWorld->FindInstances(definition.GetString("object_name", EmptyString())))
			all.Add(pInstance);
	// Level 0 first takes every instance, so a definition without level children still shows its
	// objects.
	SetLevelInstances(0, all);

	char szChild[32];
	// The index counts from 0 and the child's name from 1: "level_1" fills index 0. The first
	// missing child ends the search, so "level_3" is not read when "level_2" is absent.
	for (I32 v = 0; v + 1 < MAX_LEVEL_CHILD; ++v) {
		std::snprintf(szChild, sizeof(szChild), "level_%d", v + 1);
		const DBRef child = definition.FindChild(szChild);
		CDBNode* pChild = child.GetNode();
		if (!pChild)
			break;
		for (UI32 p = 0; p < pChild->GetParamCount(); ++p) {
			const SMetaValue* pValue = pChild->GetParamValue(p);
			if (!pValue || pValue->m_uiType != META_TYPE_STRING)
				continue;
			const String pattern = pValue->ToString();
			TArray<CDBNode*> matched;
			for (CDBNode* pInstance : all)
				if (MatchNodeName(pInstance, pattern.GetText()))
					matched.Add(pInstance);
			// A pattern that matches nothing means all instances at level 0. At a higher level the
			// empty list is passed on, and SetLevelInstances copies the nearest lower level that
			// has some.
			SetLevelInstances(UI32(v), !matched.IsEmpty() || v > 0 ? matched : all);
		}
	}

	// An empty path gives a null reference without a database look-up.
	m_FxIdle = def.GetFxIdle().IsEmpty() ? DBRef() : CEngineGameApp::GetDBRef(def.GetFxIdle().GetText());
	m_FxActive = def.GetFxActive().IsEmpty() ? DBRef() : CEngineGameApp::GetDBRef(def.GetFxActive().GetText());
	return true;
}

// Replaces the instances of level v and adds empty levels up to it where the array is too short.
// The reference to the level is taken after the array has grown, since growing may move the
// elements.
void CBaseCampStation::SetLevelInstances(UI32 v, const TArray<CDBNode*>& list) {
	while (m_aLevels.GetCount() <= v)
		m_aLevels.Add(SLevel());
	SLevel& level = m_aLevels[v];
	level.m_aInstances.RemoveAll();
	if (list.IsEmpty()) {
		// The test comes before the decrement, so the unsigned index cannot wrap and v = 0 skips
		// the loop. For v = 3 it looks at 2, 1 and 0 and copies the first level that holds
		// instances, its centre included.
		for (UI32 lower = v; lower-- > 0;)
			if (!m_aLevels[lower].m_aInstances.IsEmpty()) {
				level = m_aLevels[lower];
				return;
			}
		// Nothing to show at or below this level: the marker falls back to
		// the icon handle (and DrawHud leaves such a level out).
		const CDBNode* pHandle = m_pIconHandle.Get();
		level.m_vCentre = pHandle ? StationInstancePosition(pHandle) : Vec3f(0, 0, 0);
		return;
	}
	Vec3f sum(0, 0, 0);
	for (CDBNode* pInstance : list) {
		level.m_aInstances.Add(TWeakRef<CDBNode>(pInstance));
		sum = sum + StationInstancePosition(pInstance);
	}
	// The list is not empty here, so the division is sound: x values 2, 4 and 9 give 5. Update
	// does not work the centre out again when an instance moves.
	const float n = float(list.GetCount());
	level.m_vCentre = Vec3f(sum.x / n, sum.y / n, sum.z / n);
}

// ---- the frame ---------------------------------------------------------------------------

CSimStation* CBaseCampStation::FindRecord() const {
	// Looked up on each call and not stored, so no pointer outlives a record or a simulation that
	// goes away. Null when the host, the simulation or the record is missing.
	ISimStationHost* pHost = GetSimStationHost();
	CSimulation* pSimulation = pHost ? pHost->GetSimulation() : nullptr;
	return pSimulation ? pSimulation->FindStation(m_sName.GetText()) : nullptr;
}

I32 CBaseCampStation::GetCurrentLevel() const { return RecordLevel(FindRecord()); }

// Turns the record's level into an index into m_aLevels. Without a record, or for a station whose
// level kind is neither of the two, the index is 0.
I32 CBaseCampStation::RecordLevel(const CSimStation* pRecord) const {
	if (!pRecord)
		return 0;
	// Levels count from 1 in the record; a record at 0 shows no level.
	switch (m_iLevelKind) {
	case BASECAMP_LEVEL_EFFICIENCY:
		// Level 3 gives index 2, and level 0 gives -1, for which GetLevel returns null. The cap
		// comes before the cast, so a huge level cannot turn negative.
		return I32(std::min<UI32>(pRecord->GetEfficiencyLevel(), UI32(MAX_LEVEL_CHILD))) - 1;
	case BASECAMP_LEVEL_CAPACITY:
		return I32(std::min<UI32>(pRecord->GetCapacityLevel(), UI32(MAX_LEVEL_CHILD))) - 1;
	default:
		return 0;
	}
}

const CBaseCampStation::SLevel* CBaseCampStation::GetLevel(I32 level) const {
	// Null also for a level beyond those Setup made: with three levels the valid indexes are 0 to
	// 2.
	return level >= 0 && UI32(level) < m_aLevels.GetCount() ? &m_aLevels[UI32(level)] : nullptr;
}

void CBaseCampStation::Update(CGameWorld* pWorld, Real dt) {
	CSimStation* pRecord = FindRecord();
	// Without a record the instances, fades and badge stay as they were.
	if (!pRecord)
		return;
	const I32 L = GetCurrentLevel();

	I32 occupied = 0;
	const UI32 slots = pRecord->GetSlotCount();
	for (UI32 k = 0; k < slots; ++k)
		if (!pRecord->GetSlotValue(k).IsEmpty())
			occupied = SatAdd<I32>(occupied, 1);
	// Filled slots and held operatives count together: 2 and 3 give 5. The count is capped to what
	// an I32 holds before the cast, and the sum saturates.
	m_iOccupancy = SatAdd<I32>(occupied, I32(std::min<UI32>(pRecord->GetHeldOperativeCount(), 0x7FFFFFFF)));

	const SLevel* pCurrent = GetLevel(L);
	if (!m_aLevels.IsEmpty()) {
		// Sorted once: a definition may have hundreds of levels.
		std::vector<const CDBNode*> current;
		if (pCurrent)
			for (const TWeakRef<CDBNode>& entry : pCurrent->m_aInstances)
				current.push_back(entry.Get());
		// The order by address has no meaning of its own; binary_search below needs it.
		std::sort(current.begin(), current.end());
		// Other levels go off before the current one goes on. An instance listed in both is
		// skipped here, or its locator would be despawned and spawned again every frame. At index
		// -1 no level is skipped and everything goes off.
		for (UI32 v = 0; v < m_aLevels.GetCount(); ++v) {
			if (I32(v) == L)
				continue;
			for (const TWeakRef<CDBNode>& entry : m_aLevels[v].m_aInstances)
				if (CDBNode* pInstance = entry.Get();
					pInstance && !std::binary_search(current.begin(), current.end(), pInstance))
					SetInstanceActive(pWorld, pInstance, false);
		}
		if (pCurrent)
			for (const TWeakRef<CDBNode>& entry : pCurrent->m_aInstances)
				if (CDBNode* pInstance = entry.Get())
					SetInstanceActive(pWorld, pInstance, true);
	}

	if (m_bPulsing) {
		m_fPulsePhase += m_fPulseSpeed * dt;
		// An infinite or NaN phase would never recover through the wrap below, so the pulse starts
		// over.
		if (!std::isfinite(m_fPulsePhase))
			m_fPulsePhase = 0.0f;
		// Brings the phase back into one turn, for a negative speed too: 7 becomes 0.717 and -1
		// becomes 5.283. A phase left to grow would lose precision.
		m_fPulsePhase -= std::floor(m_fPulsePhase / kStationTwoPi) * kStationTwoPi;
		// Maps the sine from -1..1 to 0..1 and then to the pulse's range: with 0.2 and 0.8, phase
		// 0 gives 0.5.
		m_fPulseValue = m_fPulseMin + (0.5f + 0.5f * std::sin(m_fPulsePhase)) * (m_fPulseMax - m_fPulseMin);
		m_fGlow = m_fPulseValue;
	} else {
		// The power makes the fade independent of the frame rate: a frame of 1/60 s keeps 0.95 of
		// the glow, and one of 1/30 s keeps 0.9025, the same as two short ones.
		m_fGlow += (1.0f - std::pow(0.95f, 60.0f * dt)) * (0.0f - m_fGlow);
	}

	if (pCurrent)
		for (const TWeakRef<CDBNode>& entry : pCurrent->m_aInstances)
			if (CGameObject* pObject = StationGameObject(entry.Get()))
				pObject->SetStationHighlight(m_iIndex, m_fGlow);

	// The headquarters takes its badge from the mail counts: 4 unread and 2 claimable show 6.
	if (m_sName.Equals(String(CSimStation::HEADQUARTER))) {
		ISimStationHost* pHost = GetSimStationHost();
		CSimulation* pSimulation = pHost ? pHost->GetSimulation() : nullptr;
		const DBRef ui = pSimulation ? pSimulation->GetUINode() : DBRef();
		const UI32 mail = SatAdd<UI32>(ui.GetUI32("mail_count_unread", 0), ui.GetUI32("mail_count_claimable", 0));
		m_iBadgeCount = I32(std::min<UI32>(mail, 0x7FFFFFFF));
	}

	float v = m_fMarkerAlpha;
	float u = m_fLabelAlpha;
	// A badge renews the flag each frame but not the time. The marker therefore stays while the
	// badge does, yet its label still goes away when the time runs low.
	if (m_iBadgeCount > 0)
		m_bAttention = true;
	if (m_bMarkerHidden || (m_iBadgeCount <= 0 && !m_bAttention)) {
		// Fades out at 3% a sixtieth of a second, slower than the 10% of the fade-in below.
		v += (1.0f - std::pow(0.97f, 60.0f * dt)) * (0.0f - v);
		u -= dt;
	} else {
		// From 0, seven frames of 1/60 s bring v to 1 - 0.9^7 = 0.52, past the half from which the
		// label may appear.
		v += (1.0f - std::pow(0.9f, 60.0f * dt)) * (1.0f - v);
		m_fAttentionTime -= dt;
		if (m_fAttentionTime <= 0.0f) {
			m_fAttentionTime = 0.0f;
			m_bAttention = false;
		}
		// The label waits for a half-visible marker and starts to leave when 2 seconds of
		// attention remain. It needs one second for its full way, so it is gone before the marker
		// starts to fade.
		if (v >= 0.5f && m_fAttentionTime > 2.0f)
			u += dt;
		else
			u -= dt;
	}
	m_fMarkerAlpha = v;
	m_fLabelAlpha = std::clamp(u, 0.0f, 1.0f);

	if (pCurrent) {
		// One occupant is enough for the active effect. It goes only to spawned objects whose
		// definition has a linked node.
		const DBRef& effect = m_iOccupancy > 0 ? m_FxActive : m_FxIdle;
		for (const TWeakRef<CDBNode>& entry : pCurrent->m_aInstances) {
			CGameObject* pObject = StationGameObject(entry.Get());
			CDBNode* pDef = pObject ? pObject->GetDef().GetNode() : nullptr;
			if (pDef && IsKindOf(pDef, &CDBGameObjectDef::s_ClassDesc) &&
				static_cast<CDBGameObjectDef*>(pDef)->GetLinkedNode())
				pObject->SetObjectFX(effect);
		}
	}
}

// Update calls this every frame for the instances it switches, so each branch must be harmless
// when the state is already right. A node that is no locator, light or effect is left alone.
void CBaseCampStation::SetInstanceActive(CGameWorld* pWorld, CDBNode* pInstance, bool bOn) {
	if (!pInstance)
		return;
	if (db::CDBGameLocator* pLocator = AsGameLocator(pInstance)) {
		if (!pWorld)
			return;
		// Testing IsSpawned first makes repeated calls do nothing.
		if (bOn && !pLocator->IsSpawned())
			pWorld->SpawnLocator(pLocator, false);
		else if (!bOn && pLocator->IsSpawned())
			pWorld->DespawnLocator(pLocator);
		return;
	}
	if (IsKindOf(pInstance, &db::CDBGameLight::s_ClassDesc)) {
		static_cast<db::CDBGameLight*>(pInstance)->SetOn(bOn);
		return;
	}
	if (IsKindOf(pInstance, &db::CDBGameFX::s_ClassDesc)) {
		auto* pEffect = static_cast<db::CDBGameFX*>(pInstance);
		// Switched every frame: only a paused effect starts again, so a
		// running one keeps its particles and one gated by its channel is
		// left to the signal. The level's "pause" goes too, or the restart
		// would take it back.
		if (bOn && pEffect->m_bPaused) {
			pEffect->m_bPause = false;
			pEffect->m_bPaused = false;
			pEffect->Restart();
		} else if (!bOn) {
			pEffect->m_bPaused = true;
		}
	}
}

// With 2 seconds or less the marker shows but its label does not start, because Update raises the
// label only above that. While a badge is shown, switching attention off lasts until the next
// Update.
void CBaseCampStation::SetAttention(bool bOn, Real seconds) {
	m_bAttention = bOn;
	m_fAttentionTime = seconds;
}

// ---- what the screen asks ------------------------------------------------------------

String CBaseCampStation::GetTapCommand() const {
	// The definition's own command comes first; otherwise a station named "barracks" gives
	// "ui_show_station barracks".
	if (!m_sTapCommand.IsEmpty())
		return m_sTapCommand;
	return String("ui_show_station ") + m_sName;
}

Vec3f CBaseCampStation::GetLevelCentre() const {
	// A record at level 0 has no level to show, so the centre is then the origin.
	const SLevel* pLevel = GetLevel(GetCurrentLevel());
	return pLevel ? pLevel->m_vCentre : Vec3f(0, 0, 0);
}

Vec3f CBaseCampStation::GetMarkerPosition() const {
	// The tap handle is preferred here and the icon handle in GetIconPoint; when just one of them
	// exists, both methods give the same point.
	if (const CDBNode* pTap = m_pTapHandle.Get())
		return StationInstancePosition(pTap);
	if (const CDBNode* pIcon = m_pIconHandle.Get())
		return StationInstancePosition(pIcon);
	return GetLevelCentre();
}

Vec3f CBaseCampStation::GetIconPoint() const {
	if (const CDBNode* pIcon = m_pIconHandle.Get())
		return StationInstancePosition(pIcon);
	if (const CDBNode* pTap = m_pTapHandle.Get())
		return StationInstancePosition(pTap);
	return GetLevelCentre();
}

// ---- the marker ----------------------------------------------------------------------------

bool CBaseCampStation::HasMarker() const { return MarkerLevel(FindRecord()) != nullptr; }

// Decides whether there is a marker and from which level. DrawHud passes in the record it already
// has, and HasMarker looks it up, so both follow the same rule.
const CBaseCampStation::SLevel* CBaseCampStation::MarkerLevel(const CSimStation* pRecord) const {
	if (m_aLevels.IsEmpty())
		return nullptr;
	if (m_iLevelKind != BASECAMP_LEVEL_NONE) {
		const UI32 recordLevel = !pRecord ? 0
								 : m_iLevelKind == BASECAMP_LEVEL_CAPACITY ? pRecord->GetCapacityLevel()
																		   : pRecord->GetEfficiencyLevel();
		// Level 0 wraps round to the largest unsigned value and is turned away together with
		// levels past the end: with three levels, 1 to 3 pass and 4 does not. A missing record
		// counts as level 0.
		if (recordLevel - 1u >= m_aLevels.GetCount())
			return nullptr;
	}
	const SLevel* pLevel = GetLevel(RecordLevel(pRecord));
	// An empty level means that no lower one had instances either, as SetLevelInstances would have
	// copied them.
	return pLevel && !pLevel->m_aInstances.IsEmpty() ? pLevel : nullptr;
}

// Answers for the last DrawHud; out is not written when that call drew no marker.
bool CBaseCampStation::GetDrawnRect(Rect& out) const {
	if (!m_bDrawn)
		return false;
	out = m_DrawnRect;
	return true;
}

void CBaseCampStation::DrawHud(CSGCamera* pCamera, float fOpacity) {
	// A marker that is not drawn forgets its label: when it shows again,
	// its label's place takes taps only once the label has shown.
	const bool bLabelPlace = m_bLabelPlace;
	// Cleared before the first return, so a rectangle from an earlier frame is not reported for a
	// marker that is no longer drawn.
	m_bDrawn = false;
	m_bLabelPlace = false;
	IUIAppHost* pHost = GetUIAppHost();
	CDrawBase* pDraw = pHost ? pHost->GetUIDraw() : nullptr;
	// The negated comparison also turns away an opacity that is NaN, which a plain "less than"
	// would let through.
	if (!pDraw || !pCamera || m_fMarkerAlpha < 0.004f || !(fOpacity * m_fMarkerAlpha >= 0.004f))
		return;
	// One look-up of the record a frame: the level and the marker's pips
	// both come from it.
	const CSimStation* pRecord = FindRecord();
	const SLevel* pLevel = MarkerLevel(pRecord);
	if (!pLevel)
		return;
	const CDBNode* pIcon = m_pIconHandle.Get();
	const Vec3f anchor = pIcon ? StationInstancePosition(pIcon) : pLevel->m_vCentre;
	float screen[2];
	// A NaN has to be caught here: every comparison in the range test below would be false for it,
	// and the marker would be drawn.
	if (!pCamera->ProjectToScreen(screen, anchor) || !std::isfinite(screen[0]) || !std::isfinite(screen[1]))
		return;
	const Rect& area = pDraw->GetScreenRect();
	// An anchor off the screen gets no marker at all; DrawMarker only moves one whose anchor is
	// visible.
	if (screen[0] < area.x || screen[1] < area.y || screen[0] > area.x + area.w || screen[1] > area.y + area.h)
		return;
	// Given back only now that every early return is behind; DrawMarker reads it.
	m_bLabelPlace = bLabelPlace;
	// Whole pixels for the anchor, and an opacity of at most 1 so that it can only weaken the
	// marker's own alpha.
	DrawMarker(pDraw, pRecord, std::round(screen[0]), std::round(screen[1]), UIScreenScale(area.w, area.h),
		std::min(fOpacity, 1.0f));
}

// Measures all parts relative to the anchor, shifts the anchor so that they fit the screen, stores
// the rectangle and then draws from back to front: label, button, icon, pips, badge.
void CBaseCampStation::DrawMarker(CDrawBase* pDraw, const CSimStation* pRecord, float x, float y, float s,
	float fOpacity) {
	const float a = m_fMarkerAlpha;
	// The colours' share of the marker's alpha; the size follows a alone.
	const float o = a * fOpacity;
	// The draw object's alignment, colour, scale and font are changed below and put back at the
	// end, so a return added in between would leave them changed for whatever is drawn next.
	const UI32 savedAlign = pDraw->m_uiAlign;
	const UI32 savedColor = pDraw->m_auiColors[0];
	const float savedScale = pDraw->m_fDrawScale;
	const int savedFont = pDraw->GetCurrentFontIndex();
	SGenbox* pButton = StationBox(pDraw, "ICON_STRUCTURE_BUTTON_CLEAN");
	SGenbox* pBack = StationBox(pDraw, "ICON_DOT_BG");
	SGenbox* pDot = StationBox(pDraw, "ICON_DOT");
	SGenbox* pMail = StationBox(pDraw, "ICON_MAIL_FILLEDCIRCLE");

	// The marker's parts around the anchor, measured at the interface's
	// scale before anything is drawn, so that the whole marker can be kept
	// on the screen.
	const bool bLabel = m_fLabelAlpha > 0.005f;
	// The label's place goes on taking taps after the label has faded,
	// as long as the icon shows: a player reaches for the name they read,
	// and the nearest icon to it may be another station's.
	m_bLabelPlace = m_bLabelPlace || bLabel;
	const bool bLabelArea = m_bLabelPlace;
	// Selected before measuring, because the label's width and height below are those of the
	// current font.
	pDraw->SelectFont(6);
	const StringW text = bLabelArea ? SLocString(m_sDisplayName).GetString() : StringW();
	// The label clears whatever is drawn at the anchor: the button's disc
	// and the station's icon over it (an atlas without the disc still has
	// the icon, which would otherwise cover the label's first letters).
	const float iconWidth = m_Icon.IsValid() ? m_Icon.GetSize().x : 0.0f;
	const float anchorWidth = std::max(pButton ? float(pButton->GetWidth()) : 0.0f, iconWidth);
	const float r = std::round(anchorWidth * 0.5f * s);
	const float w = bLabelArea ? MeasureUILabel(pDraw, text) * s : 0.0f;
	const float h = std::round(float(pDraw->GetFontHeight(0)) * s);
	// The label's box starts at the anchor, so it includes the half-width r behind the icon: with
	// s = 1, an icon 60 wide and a text of 100, it is 100 + 8 + 30 = 138.
	const float rectW = w + 8.0f * s + r;
	const I32 capacity = pRecord ? pRecord->GetCapacity() : 0;
	// No pips without a record or with a capacity of 0 or less.
	const I32 pips = m_bShowOccupancy && capacity > 0 ? std::min(capacity, kStationMaxPips) : 0;
	const float pipStep = 18.0f * s;
	const float pipRow = 16.0f * s;
	const float pipHalf = pBack ? float(pBack->GetWidth()) * 0.5f * s : 0.0f;
	// Centres the first row on the anchor: with s = 1, six pips run from -45 to 45 and three from
	// -18 to 18. Later rows start at the same left edge.
	const float pipStart = -float(std::min(pips, 6) - 1) * pipStep * 0.5f;

	const Rect& area = pDraw->GetScreenRect();
	// A label that would run past the right edge goes left of the icon.
	const bool bLabelLeft = bLabelArea && x + rectW > area.x + area.w && x - rectW >= area.x;
	// Distances from the anchor, negative to the left and above; each part that is shown widens
	// them.
	float left = -r, right = r, top = -r, bottom = r;
	// Follows the box filled further down, from s above the anchor to h + s below it, so the two
	// have to change together.
	const auto addLabel = [&](float& l, float& rt, float& t, float& b) {
		l = std::min(l, bLabelLeft ? -rectW : 0.0f);
		rt = std::max(rt, bLabelLeft ? 0.0f : rectW);
		t = std::min(t, -s);
		b = std::max(b, h + s);
	};
	if (bLabel)
		addLabel(left, right, top, bottom);
	if (pips > 0) {
		left = std::min(left, pipStart - pipHalf);
		right = std::max(right, -pipStart + pipHalf);
		// The integer division counts the rows after the first: 6 pips give 0, 7 give 1 and 60
		// give 9.
		bottom = std::max(bottom, 32.0f * s + float((pips - 1) / 6) * pipRow + pipHalf);
	}
	if (m_iBadgeCount > 0) {
		// Uses the badge's full scale, 0.3 + 0.55 = 0.85, so the marker does not shift while the
		// badge grows with its alpha. The offsets 26 and 14 are those it is drawn at.
		const float badgeHalf = pMail ? float(pMail->GetWidth()) * 0.5f * 0.85f * s : 0.0f;
		right = std::max(right, 26.0f * s + badgeHalf);
		top = std::min(top, -14.0f * s - badgeHalf);
	}
	// On an area from 0 to 1000, an anchor at 990 that reaches 30 to the right moves to 970. The
	// near edge is applied last, so a marker larger than the screen keeps its left or top side
	// visible.
	const auto inside = [](float at, float lo, float hi, float start, float size) {
		if (at + hi > start + size)
			at = start + size - hi;
		return std::round(std::max(at, start - lo));
	};
	x = inside(x, left, right, area.x, area.w);
	y = inside(y, top, bottom, area.y, area.h);
	// The faded label's place joins the tap area where it stood; the marker
	// itself keeps to what is drawn.
	if (bLabelArea && !bLabel)
		addLabel(left, right, top, bottom);
	m_DrawnRect = Rect(x + left, y + top, right - left, bottom - top);
	m_bDrawn = true;

	if (bLabel) {
		// The shift shrinks from the whole box towards 0 as the curve rises: with a box of 138 and
		// a curve value of 0.5 it is 69.
		const float shift = rectW * (1.0f - GetCurveEaseOut2()->Evaluate(m_fLabelAlpha));
		const float f = GetCurveEaseOut4()->Evaluate(m_fLabelAlpha);
		// Out from behind the icon, towards the side the label stands on.
		const float rectX = bLabelLeft ? x - rectW + shift : x - shift;
		const float textX = bLabelLeft ? x - r - w * 0.5f + shift : x + r + w * 0.5f - shift;
		// Box and text come before the button and icon, which therefore cover the end that lies at
		// the anchor. FillRect is given the box's top left corner, hence the alignment.
		pDraw->m_uiAlign = ALIGN_LEFT | ALIGN_TOP;
		pDraw->m_fDrawScale = s;
		pDraw->m_auiColors[0] = StationColor(o * f, 0.0f, 0.0f, 0.0f);
		pDraw->FillRect(0, 0, rectX, y - s, rectW, h + 2.0f * s);
		pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
		pDraw->m_auiColors[0] = StationColor(o * f, 1.0f, 1.0f, 1.0f);
		DrawUILabel(pDraw, std::round(textX), std::round(y - s + (h + 2.0f * s) * 0.5f), DRAW_SCALE, text);
	}

	pDraw->m_uiAlign = ALIGN_HCENTER | ALIGN_VCENTER;
	// The icon grows from 0.6 to full size with the marker's alpha: at 0.5 it is 0.8. The screen's
	// opacity changes the colours alone.
	pDraw->m_fDrawScale = (0.6f + 0.4f * a) * s;
	pDraw->m_auiColors[0] = StationColor(o, 1.0f, 1.0f, 1.0f);
	if (pButton)
		pDraw->DrawGenboxAt(pButton, DRAW_SCALE, 0, x, y);
	if (m_Icon.IsValid())
		m_Icon.Draw(pDraw, Vec2f(x, y), DRAW_SCALE, 0);

	if (pips > 0) {
		const float startX = x + pipStart;
		float px = startX;
		float py = y + 32.0f * s;
		pDraw->m_fDrawScale = (0.3f + 0.7f * a) * s;
		for (I32 j = 0; j < pips; ++j) {
			pDraw->m_auiColors[0] = StationColor(o, 0.0f, 0.0f, 0.0f);
			if (pBack)
				pDraw->DrawGenboxAt(pBack, DRAW_SCALE, 0, px, py);
			// The first m_iOccupancy pips are white and the rest grey; an occupancy above the
			// drawn count simply fills them all.
			pDraw->m_auiColors[0] =
				j < m_iOccupancy ? StationColor(o, 1.0f, 1.0f, 1.0f) : StationColor(o, 0.176f, 0.176f, 0.176f);
			if (pDot)
				pDraw->DrawGenboxAt(pDot, DRAW_SCALE, 0, px, py);
			px += pipStep;
			// Starts a new row after every sixth pip, in step with the height measured above.
			if ((j + 1) % 6 == 0) {
				px = startX;
				py += pipRow;
			}
		}
	}

	if (m_iBadgeCount > 0) {
		const float bx = x + 26.0f * s;
		const float by = y - 14.0f * s;
		pDraw->m_fDrawScale = (0.3f + 0.55f * a) * s;
		pDraw->m_auiColors[0] = StationColor(o, 229.0f / 255.0f, 0.0f, 0.0f);
		if (pMail)
			pDraw->DrawGenboxAt(pMail, DRAW_SCALE, 0, bx, by);
		pDraw->SelectFont(11);
		pDraw->m_fDrawScale = (0.3f + 0.6f * a) * s;
		pDraw->m_auiColors[0] = StationColor(o, 1.0f, 1.0f, 1.0f);
		// The longest 32-bit count takes 11 characters with its sign, so 16 leave room for the end
		// mark.
		char szCount[16];
		std::snprintf(szCount, sizeof(szCount), "%d", m_iBadgeCount);
		DrawUILabel(pDraw, bx, by, DRAW_SCALE, StringW(szCount));
	}

	pDraw->SelectFont(savedFont);
	pDraw->m_fDrawScale = savedScale;
	pDraw->m_auiColors[0] = savedColor;
	pDraw->m_uiAlign = savedAlign;
}

} // namespace vorn
