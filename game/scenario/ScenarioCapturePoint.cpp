/*
 * Runs a spot that is captured by a unit working at it, by squad presence nearby or by destroying
 * it, depending on its definition and faction. BeginInteract links a unit and the point, slow
 * ticks move the capture timer up or down, and CompleteCapture announces the result, sets the
 * captured flag and releases the unit. World object messages keep the visible state in step. An
 * objective's node in the database can override the display texts and add abilities. The door
 * reuses all of this and adds two ground rectangles to the distance queries.
 */
#include "game/scenario/ScenarioCapturePoint.h"

#include "engine/core/io/Log.h"
#include "engine/db/Database.h"
#include "engine/db/console/CommandLine.h"
#include "engine/platform/EngineGameApp.h"
#include "engine/scene/ResourceManager.h"
#include "engine/scene/objects/SGUtil.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/TagList.h"
#include "game/world/character/CharacterMessages.h"

#include <algorithm>
#include <cmath>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioCapturePointDef, CScenarioUnitDef, FourCC("dCAP"), 0, 0,
	"scenario_capture_point_def");
VORN_DEFINE_SERIALIZABLE(CScenarioCapturePoint, CScenarioUnit, FourCC("sCPP"), 0, 0, "scenario_capture_point");
VORN_DEFINE_SERIALIZABLE(CScenarioDoor, CScenarioCapturePoint, FourCC("sDOO"), 0, 0, "scenario_door");

namespace {

// The largest finite float stands for "no distance", so it loses every comparison for the nearest.
constexpr Real kCaptureNone = 3.4028235e38f;
// Squad presence decides within this ground distance (squared).
constexpr Real kPresenceRangeSq = 25.0f;

// Applies the three axis rows and leaves out Row(3), the translation, so it suits directions; a
// caller with a position adds Row(3) itself.
Vec3f CaptureTurn(const Matrix43& m, const Vec3f& v) { return m.Row(0) * v.x + m.Row(1) * v.y + m.Row(2) * v.z; }

Real CaptureGroundDistance(const Vec3f& a, const Vec3f& b) {
	const Real dx = a.x - b.x;
	const Real dz = a.z - b.z;
	return std::sqrt(dx * dx + dz * dz);
}

// The world position of a scene node as the last transform pass left it.
Vec3f CaptureNodeWorld(CSGObject* pNode, Vec3f* pForward) {
	// A missing node or spatial gives the origin and leaves pForward unwritten, so a caller that
	// needs the direction must check both first.
	const CSpatial* pSpatial = pNode ? pNode->GetSpatial() : nullptr;
	if (!pSpatial)
		return Vec3f(0, 0, 0);
	const Matrix43& m = pSpatial->m_World.m_mMatrix;
	if (pForward)
		*pForward = m.Row(2);
	return m.Row(3);
}

} // namespace

// ---- the definition ---------------------------------------------------------------------------

CScenarioCapturePointDef::CScenarioCapturePointDef() {
	SetString("abtag_req", "", &m_strTagRequired);
	SetBool("req_interact", true, &m_bReqInteract);
	SetReal("capture_time", 5.0f, &m_fCaptureTime);
	SetBool("capture_reset_on_damage", true, &m_bResetOnDamage);
	SetString("uncaptured_state", "on", &m_strUncapturedState);
	SetString("captured_state", "off", &m_strCapturedState);
	SetInt("interact_count", 1, &m_iInteractCount);
	SetVector3("interact_pos", Vec3f(0, 0, 0), &m_avPos[0]);
	SetVector3("interact_dir", Vec3f(0, 0, 1), &m_avDir[0]);
	SetString("interact_null", "", &m_astrNull[0]);
	SetVector3("interact_pos2", Vec3f(0, 0, 0), &m_avPos[1]);
	SetVector3("interact_dir2", Vec3f(0, 0, 1), &m_avDir[1]);
	SetString("interact_null2", "", &m_astrNull[1]);
	SetString("object_display_name", "", &m_strObjectDisplayName);
	SetString("interact_display_name", "", &m_strInteractDisplayName);
	SetString("interacting_display_name", "", &m_strInteractingDisplayName);
}

CScenarioCapturePointDef::~CScenarioCapturePointDef() {}

// Zero is kept as a valid answer: such a point offers no place to DistanceTo. ClampInteractIndex
// differs on purpose of indexing and counts at least one record.
I32 CScenarioCapturePointDef::GetInteractCount() const { return std::clamp(m_iInteractCount, 0, MAX_INTERACT); }

I32 CScenarioCapturePointDef::ClampInteractIndex(I32 index) const {
	// With a count of 0 or 1 every index becomes 0, so the arrays can be read even for a point
	// that offers no interaction.
	const I32 records = std::min(std::max(m_iInteractCount, 1), MAX_INTERACT);
	return std::clamp(index, 0, records - 1);
}

Vec3f CScenarioCapturePointDef::GetInteractPosition(I32 index) {
	index = ClampInteractIndex(index);
	// The position of a named null is measured once and written over m_avPos, the field behind the
	// position key. Until that succeeds, each call returns the configured position and tries
	// again.
	if (m_astrNull[index].IsEmpty() || m_abResolved[index])
		return m_avPos[index];
	CSGObject* pVisual = GetVisual();
	if (!pVisual) {
		CEngineGameApp* pApp = EngineApp();
		DBRef(this).LoadResources(pApp ? pApp->GetResourceManager() : nullptr, 0);
		pVisual = GetVisual();
	}
	if (!pVisual)
		return m_avPos[index];
	CSGObject* pNode = SG::Find(pVisual, m_astrNull[index].GetText());
	m_aNullNode[index] = pNode;
	if (!pNode)
		return m_avPos[index];
	// The visual goes to identity and its world matrices are rebuilt before the node is read.
	// Otherwise the result would carry the visual's earlier placement, and GetInteractPoint would
	// then apply the point's own matrix on top.
	if (CSpatial* pSpatial = pVisual->GetSpatial())
		pSpatial->SetTransform(Matrix43::Identity());
	pVisual->UpdateFromRoot(nullptr, 0);
	m_avPos[index] = CaptureNodeWorld(pNode, nullptr) + GetOffset();
	m_abResolved[index] = true;
	return m_avPos[index];
}

// ---- the point --------------------------------------------------------------------------------

CScenarioCapturePoint::CScenarioCapturePoint() {
	SetReal("capture_timer", 0.0f, &m_fCaptureTimer);
	SetBool("captured", false, &m_bCaptured);
	SetBool("dormant", false, &m_bDormant);
	SetString("interactor", "", &m_Interactor.m_strName);
	SetString("obj_point", "", &m_ObjectivePoint.m_strPath);
}

CScenarioCapturePoint::~CScenarioCapturePoint() {}

CScenarioCapturePointDef* CScenarioCapturePoint::GetCapturePointDef() const {
	if (CScenarioEntityDef* pDef = GetScenarioDef(); pDef && IsKindOf(pDef, &CScenarioCapturePointDef::s_ClassDesc))
		return static_cast<CScenarioCapturePointDef*>(pDef);
	// A point whose definition is absent or of another class shares one default definition, so
	// callers use the result without a null check. The reference taken here is not given back,
	// which keeps the object alive for the static pointer.
	static CScenarioCapturePointDef* s_pDefaults = [] {
		CScenarioCapturePointDef* pDefaults = new CScenarioCapturePointDef();
		pDefaults->AddRef();
		return pDefaults;
	}();
	return s_pDefaults;
}

void CScenarioCapturePoint::SendState(const char* state, bool bValue, bool bInstant) {
	CWorldObject* pObject = GetWorldObject();
	if (!pObject)
		return;
	Notify_GameObjectState msg{String(state), bValue, 0, bInstant};
	pObject->OnWorldMessage(msg);
}

bool CScenarioCapturePoint::OnSpawn(CGameWorldScenario* pWorld) {
	if (!CScenarioUnit::OnSpawn(pWorld) || !GetWorldObject())
		return false;
	const CScenarioCapturePointDef* pDef = GetCapturePointDef();
	// The captured flag is a keyed value, so a restored point must show its state again. The
	// instant flag is set here, unlike in the messages sent during play.
	SendState((m_bCaptured ? pDef->m_strCapturedState : pDef->m_strUncapturedState).GetText(), true, true);
	return true;
}

void CScenarioCapturePoint::Update(bool bSlowTick, Real dt) {
	if (IsInert())
		return;
	// Calls the entity's update directly and passes over CScenarioUnit. UpdateConditions runs on
	// every update, but the capture moves on slow ticks, so the timer counts slow ticks and not
	// seconds.
	CScenarioEntity::Update(bSlowTick, dt);
	if (UpdateConditions(bSlowTick, dt) && bSlowTick)
		UpdateCapture();
}

UI32 CScenarioCapturePoint::GetFaction() const { return IsInert() ? 10u : CScenarioUnit::GetFaction(); }

void CScenarioCapturePoint::SetInert(bool bInert) {
	// Returning on an unchanged value keeps the "dormant" message to real changes.
	if (bInert == m_bDormant)
		return;
	m_bDormant = bInert;
	SendState("dormant", bInert, false);
}

void CScenarioCapturePoint::ApplyHit(const SScenarioHit& hit) {
	if (IsInert() || m_bCaptured)
		return;
	SScenarioHit copy = hit;
	// The kind sits in the low byte of the type. Radiation, fire and psionic hits lose their
	// amount but still go through the unit's handling, and still reset the progress below.
	const I32 kind = copy.m_iType & 0xFF;
	if (kind == Notify_Damage::KIND_RADIATION || kind == Notify_Damage::KIND_FIRE || kind == Notify_Damage::KIND_PSIONIC)
		copy.m_iAmount = 0;
	CScenarioUnit::ApplyHit(copy);
	if (!m_bCaptured && m_fCaptureTimer > 0.0f && GetCapturePointDef()->m_bResetOnDamage)
		m_fCaptureTimer = 0.0f;
	// A destroyed point lets go of its unit at once, which also sends "capturing" off if the
	// capture was not complete.
	if (IsDead())
		if (CScenarioUnit* pInteractor = m_Interactor.Get())
			EndInteract(pInteractor);
}

// ---- interaction ------------------------------------------------------------------------------

bool CScenarioCapturePoint::CanInteract(const CScenarioUnit* pUnit) const {
	if (IsInert() || !pUnit || m_bCaptured)
		return false;
	const CScenarioCapturePointDef* pDef = GetCapturePointDef();
	// When interaction is required, one unit holds the point and others are refused; the holder
	// itself still passes. An empty required tag admits any unit.
	if (pDef->m_bReqInteract) {
		const CScenarioUnit* pCurrent = m_Interactor.Get();
		if (pCurrent && pCurrent != pUnit)
			return false;
	}
	return pDef->m_strTagRequired.IsEmpty() || HasTag(pUnit->GetAbilityText(), pDef->m_strTagRequired);
}

bool CScenarioCapturePoint::BeginInteract(CScenarioUnit* pUnit, I32 index) {
	// Any current interactor blocks a new start, even the same unit asking twice and even where
	// the definition needs no interaction.
	if (m_Interactor.Get() || !CanInteract(pUnit))
		return false;
	SendState("capturing", true, false);
	// The link has two ends, m_Interactor here and the target on the unit. EndInteract clears
	// both, so they must be set together.
	m_Interactor.Set(pUnit);
	pUnit->SetInteractTarget(this, index);
	return true;
}

bool CScenarioCapturePoint::EndInteract(CScenarioUnit* pUnit) {
	// A unit that targets something else is left alone. One that targets this point without being
	// its interactor has its own end cleared, with no state message.
	if (!pUnit || pUnit->GetInteractTarget() != this)
		return false;
	if (pUnit == m_Interactor.Get()) {
		// The message depends on m_bCaptured, so CompleteCapture has to set the flag before it
		// calls this.
		if (m_bCaptured)
			SendState("captured", true, false);
		else
			SendState("capturing", false, false);
		m_Interactor.Set(nullptr);
	}
	pUnit->ClearInteractTarget(this);
	return true;
}

Vec3f CScenarioCapturePoint::GetInteractPoint(I32 index) const {
	const Matrix43& m = ConstMatrix();
	// The definition's position is relative to the point, so it is turned by the point's matrix
	// and then moved by its translation.
	return CaptureTurn(m, GetCapturePointDef()->GetInteractPosition(index)) + m.Row(3);
}

Vec3f CScenarioCapturePoint::GetInteractDirection(I32 index) const {
	const CScenarioCapturePointDef* pDef = GetCapturePointDef();
	index = std::clamp(index, 0, std::max(GetInteractCount(), 1) - 1);
	const String& name = pDef->GetInteractNull(index);
	if (!name.IsEmpty()) {
		// The direction comes from the null in the point's own model, as last transformed, while
		// the position comes from the definition's visual. The node is cached per index and looked
		// up again once the cached reference is empty.
		CSGObject* pNode = m_aNullNode[index].Get();
		if (!pNode) {
			pNode = SG::Find(GetModel(), name.GetText());
			m_aNullNode[index] = pNode;
		}
		Vec3f forward;
		if (pNode && pNode->GetSpatial()) {
			CaptureNodeWorld(pNode, &forward);
			return forward;
		}
	}
	// Without a usable null, the configured direction is turned with the point.
	return CaptureTurn(ConstMatrix(), pDef->GetInteractDirection(index));
}

Real CScenarioCapturePoint::GetCaptureProgress() const {
	if (IsInert())
		return 0.0f;
	if (m_bCaptured)
		return 1.0f;
	const Real time = GetCapturePointDef()->m_fCaptureTime;
	// A timer of 2 with a capture time of 5 gives 0.4. The test on time also keeps the division
	// from meeting zero.
	return m_fCaptureTimer > 0.0f && time > 0.0f ? m_fCaptureTimer / time : 0.0f;
}

// ---- capturing --------------------------------------------------------------------------------

void CScenarioCapturePoint::UpdateCapture() {
	if (IsInert() || m_bCaptured)
		return;
	// A save's NaN progress starts again from nothing.
	if (std::isnan(m_fCaptureTimer))
		m_fCaptureTimer = 0.0f;
	// A point hostile to faction 0 is taken by destroying it: the timer is not used, and the
	// capture completes on the first slow tick that finds it dead.
	if (CScenarioRunState::IsHostile(0, GetFaction())) {
		if (IsDead())
			CompleteCapture();
		return;
	}
	const CScenarioCapturePointDef* pDef = GetCapturePointDef();
	const Real time = pDef->m_fCaptureTime;
	// The timer is tested before it moves, so completion comes one tick after it fills: with a
	// time of 5, five ticks of work bring it to 5 and the sixth completes.
	if (m_fCaptureTimer > 0.0f && time > 0.0f && m_fCaptureTimer >= time) {
		CompleteCapture();
		return;
	}
	// Progress drains by 1 a tick unless someone below is found to raise it.
	Real rate = -1.0f;
	if (pDef->m_bReqInteract) {
		if (CScenarioUnit* pInteractor = m_Interactor.Get()) {
			// A dead interactor is released and the tick ends there, leaving the timer as it was
			// until the next one.
			if (pInteractor->IsDead()) {
				EndInteract(pInteractor);
				return;
			}
			// A unit still flashing from a hit loses progress instead of gaining it, by at most 1
			// a tick: a flash timer of 0.3 gives a rate of -0.3.
			const Real flash = std::max(pInteractor->GetHitFlashTimer(), 0.0f);
			rate = flash == 0.0f ? 1.0f : -std::min(flash, 1.0f);
		}
	} else if (CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr) {
		// The first living squad unit within 5 units on the ground decides alone, because the loop
		// breaks on it. It raises the timer if it is an operative with a campaign counterpart and
		// drains it otherwise, whoever else stands near.
		const TArray<TWeakRef<CScenarioUnit>>& squad = pRun->GetSquadUnits();
		for (UI32 i = 0; i < squad.GetCount(); ++i) {
			CScenarioUnit* pUnit = squad[i].Get();
			if (!pUnit || pUnit->IsDead())
				continue;
			const Vec3f d = pUnit->GetPosition() - GetPosition();
			if (d.x * d.x + d.z * d.z > kPresenceRangeSq)
				continue;
			const bool bCampaign = IsKindOf(pUnit, &CScenarioOperative::s_ClassDesc) &&
				static_cast<CScenarioOperative*>(pUnit)->GetSimOperative() != nullptr;
			rate = bCampaign ? 1.0f : -1.0f;
			break;
		}
	}
	// The exact comparison holds because 1.0f is assigned as a literal above and the other rates
	// are zero or below. Capping at the time lets the next tick's test succeed without overrun.
	if (rate == 1.0f) {
		m_fCaptureTimer = std::min(m_fCaptureTimer + 1.0f, time);
	} else {
		const Real t = m_fCaptureTimer + rate;
		// Drained progress stops at zero and ends the tick before any ability is used.
		if (t <= 0.0f) {
			m_fCaptureTimer = 0.0f;
			return;
		}
		m_fCaptureTimer = t;
	}
	if (!(m_fCaptureTimer > 0.0f))
		return;
	// While progress remains, rising or draining, a slow tick uses at most one ability: the first
	// live one with this usage and target type that CanUse accepts.
	for (UI32 i = 0; i < m_aAbilities.GetCount(); ++i) {
		const SAbilityRef& ref = m_aAbilities[i];
		if (!ref.IsLive() || ref.GetUsage() != 256 || ref.GetTargetType() != 0)
			continue;
		CScenarioAbility* pAbility = ref.m_Ability.Get();
		if (!pAbility->CanUse(ref.m_Data.Get()))
			continue;
		pAbility->Use(ref.m_Data.Get());
		break;
	}
}

void CScenarioCapturePoint::CompleteCapture() {
	// The captured flag makes this a single event: a second call sends no message and no
	// announcement.
	if (IsInert() || m_bCaptured)
		return;
	// The interactor and the spot are read first, since EndInteract below empties m_Interactor.
	CScenarioUnit* pInteractor = m_Interactor.Get();
	const DBRef spot = GetObjectivePoint();
	// The announcement needs both an operative at work and a valid objective spot. A point
	// captured by presence or destruction with no interactor changes state without it.
	if (pInteractor && IsKindOf(pInteractor, &CScenarioOperative::s_ClassDesc) && spot.IsValid()) {
		CScenarioOperative* pOperative = static_cast<CScenarioOperative*>(pInteractor);
		if (CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr)
			pRun->SetObjectiveOperative(pOperative);
		static const String s_strNone;
		const String& message = spot.GetString("complete_msg", s_strNone);
		SCommandLine line;
		// The spot's own message goes out as a notification, with the operative's portrait if no
		// icon is given. Without a message, a general task-completed line carries the interact
		// name, or "gen_objective" if that is empty too.
		if (!message.IsEmpty()) {
			const String& icon = spot.GetString("complete_msg_icon", s_strNone);
			line.SetCommand("ui_notify");
			line.AddQuoted((icon.IsEmpty() ? pOperative->GetPortrait() : icon).GetText());
			line.AddQuoted(message.GetText());
		} else {
			String name = GetInteractDisplayName();
			if (name.IsEmpty())
				name = "gen_objective";
			line.SetCommand("ui_message");
			line.AddQuoted("good");
			line.AddQuoted(name.GetText());
			line.AddQuoted("scn_msg_task_completed");
			line.AddQuoted("ICON_MAIL_COMPLETED");
		}
		if (CEngineGameApp* pApp = EngineApp())
			pApp->ExecuteCommand(line.GetText());
	}
	// Set before EndInteract so that the release sends "captured" rather than "capturing" off. The
	// definition's captured state follows last.
	m_bCaptured = true;
	if (pInteractor)
		EndInteract(pInteractor);
	SendState(GetCapturePointDef()->m_strCapturedState.GetText(), true, false);
}

// ---- the objective's spot ---------------------------------------------------------------------

DBRef CScenarioCapturePoint::GetObjectivePoint() const {
	CDatabase* pDatabase = GetDatabase();
	if (!pDatabase || m_ObjectivePoint.m_strPath.IsEmpty())
		return DBRef();
	// A path written over the saved key (a load, the console) is looked up
	// afresh rather than answered from the node found for the old one.
	if (m_ObjectivePoint.m_strPath != m_strObjectiveFoundBy)
		m_ObjectivePoint.m_node = nullptr;
	const DBRef found = m_ObjectivePoint.Get(pDatabase);
	m_strObjectiveFoundBy = m_ObjectivePoint.m_strPath;
	// A save names the spot as text: only the objectives' own nodes count.
	const CDBNode* pObjectives = pDatabase->GetRoot().ResolvePath("/game.objectives").GetNode();
	if (!pObjectives || found.IsNull())
		return DBRef();
	// The walk starts at the parent, so a path to the objectives node itself is refused and a node
	// at any depth below it is accepted.
	for (const CDBNode* pNode = found.GetNode()->GetParentNode(); pNode; pNode = pNode->GetParentNode())
		if (pNode == pObjectives)
			return found;
	return DBRef();
}

void CScenarioCapturePoint::SetObjectivePoint(const DBRef& spot) {
	if (spot.IsNull()) {
		m_ObjectivePoint.Set(String(), nullptr);
		return;
	}
	m_ObjectivePoint.Cache(spot);
	// Recording the path along with the node keeps GetObjectivePoint from taking it for a
	// rewritten key and dropping the node just cached.
	m_strObjectiveFoundBy = m_ObjectivePoint.m_strPath;
	static const String s_strNone;
	// The spot's abilities join the point's list first, and the rebuild then works from the
	// extended list.
	AddAbilities(spot.GetString("ability", s_strNone));
	RebuildAbilities();
}

String CScenarioCapturePoint::GetSpotText(const char* key, const String& fallback) const {
	// The spot is resolved on each call, so a changed objective path shows in the texts at once.
	// The fallback serves both a missing spot and a spot without the key.
	const DBRef spot = GetObjectivePoint();
	return spot.IsValid() ? spot.GetString(key, fallback) : fallback;
}

String CScenarioCapturePoint::GetDisplayName() const {
	return GetSpotText("display_name", GetCapturePointDef()->m_strObjectDisplayName);
}

String CScenarioCapturePoint::GetInteractDisplayName() const {
	return GetSpotText("display_interact", GetCapturePointDef()->m_strInteractDisplayName);
}

String CScenarioCapturePoint::GetInteractingDisplayName() const {
	return GetSpotText("display_interacting", GetCapturePointDef()->m_strInteractingDisplayName);
}

String CScenarioCapturePoint::GetSuccessDisplayName() const { return GetSpotText("display_success", String()); }

// ---- distances --------------------------------------------------------------------------------

Real CScenarioCapturePoint::DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const {
	if (pPart)
		*pPart = -1;
	// A captured point answers "no distance", as does a query that doesn't ask for ground
	// distance, so it drops out of searches for the nearest. The part is already -1 by then.
	if (!(uiQuery & QUERY_GROUND_DISTANCE) || m_bCaptured)
		return kCaptureNone;
	if (GetCapturePointDef()->m_iInteractCount <= 0)
		return kCaptureNone;
	Real best = kCaptureNone;
	for (I32 i = 0; i < GetInteractCount(); ++i) {
		// Half a unit is taken off as the reach of the place: 2 units away reads 1.5, and 0.4 away
		// reads 0.
		Real d = CaptureGroundDistance(point, GetInteractPoint(i)) - 0.5f;
		if (d < 0.01f)
			d = 0.0f;
		// On a tie the later place wins, because the comparison includes equality.
		if (d <= best) {
			best = d;
			if (pPart)
				*pPart = i;
		}
	}
	return best;
}

bool CScenarioCapturePoint::GetQueryReach(UI32, Vec3f&, Real&) const { return false; }

// ---- the door ---------------------------------------------------------------------------------

CScenarioDoor::CScenarioDoor() {
	SetRect("col0", Rect(), &m_aRects[0]);
	SetRect("col1", Rect(), &m_aRects[1]);
}

CScenarioDoor::~CScenarioDoor() {}

void CScenarioDoor::SetBlockRect(I32 index, const Rect& rect) {
	// Any index other than 0 or 1 is ignored.
	if (index >= 0 && index <= 1)
		m_aRects[index] = rect;
}

Real CScenarioDoor::RectDistance(const Rect& rect, const Vec3f& point) {
	// Works on the ground plane, with the rectangle's y and h measured along world z. Each gap is
	// the distance past the edge on that axis, negative between the edges.
	const Real gx = std::fabs(point.x - (rect.x + rect.w * 0.5f)) - rect.w * 0.5f;
	const Real gz = std::fabs(point.z - (rect.y + rect.h * 0.5f)) - rect.h * 0.5f;
	// Inside, the result is negative: the distance to the nearest edge with its sign turned. For a
	// rectangle at 0, 0 of 4 by 2, the point x 2, z 1.5 has gaps -2 and -0.5 and gives -0.5.
	if (gx < 0.0f && gz < 0.0f)
		return std::max(gx, gz);
	if (gx < 0.0f)
		return gz;
	if (gz < 0.0f)
		return gx;
	// Beyond a corner both gaps count: for the same rectangle, x 7, z 6 has gaps 3 and 4 and gives
	// 5.
	const Real sq = gx * gx + gz * gz;
	return sq < 1e-4f * 1e-4f ? 0.0f : std::sqrt(sq);
}

Real CScenarioDoor::DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const {
	constexpr UI32 kPathQuery = 0x02;
	if (!(uiQuery & (QUERY_GROUND_DISTANCE | kPathQuery)))
		return CScenarioCapturePoint::DistanceTo(point, uiQuery, pPart);
	Real d = kCaptureNone;
	// The interaction places count for ground queries alone, while the rectangles below serve path
	// queries as well. The part is not asked for, since this branch reports -1 whichever shape is
	// nearest.
	if (uiQuery & QUERY_GROUND_DISTANCE)
		d = CScenarioCapturePoint::DistanceTo(point, uiQuery, nullptr);
	if (pPart)
		*pPart = -1;
	// A rectangle without width is unused. The captured flag is not consulted here, so a captured
	// door's rectangles still give a distance.
	for (const Rect& rect : m_aRects)
		if (rect.w > 0.0f && !std::isnan(rect.w))
			d = std::min(d, RectDistance(rect, point));
	return d;
}

bool CScenarioDoor::GetQueryReach(UI32, Vec3f&, Real&) const { return false; }

} // namespace vorn
