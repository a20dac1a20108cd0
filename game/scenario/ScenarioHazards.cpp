/*
 * Runs the stationary units of a mission: traps, pickups and timed barriers. Each Update steps the
 * base entity first and stops if that destroyed it. Dead traps and pickups share
 * UpdateHazardDying, while a barrier lives and ends by its own timer. A pickup watches its relay
 * list, and the first unit found in reach leads through Collect to the grant, the effect and its
 * death; PayReward writes into the run state. Barriers answer movement and path queries with a
 * ring or box read from their definition.
 */
#include "game/scenario/ScenarioHazards.h"

#include "engine/db/Database.h"
#include "engine/draw/Genbox.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioHost.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUICallback.h"
#include "game/world/objects/GameEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vorn {

VORN_DEFINE_SERIALIZABLE(CScenarioTrap, CScenarioUnit, FourCC("sTRA"), 0, 0, "scenario_trap");
VORN_DEFINE_SERIALIZABLE(CScenarioPickup, CScenarioUnit, FourCC("sPIC"), 0, 0, "scenario_pickup");
VORN_DEFINE_SERIALIZABLE(CScenarioBarrierDef, CScenarioUnitDef, FourCC("dBAR"), 0, 0, "scenario_barrier_def");
VORN_DEFINE_SERIALIZABLE(CScenarioBarrier, CScenarioUnit, FourCC("sBAR"), 0, 0, "scenario_barrier");

namespace {

// The entity grid's VisitNear starts its best distance at this same value and takes only smaller
// ones, so an entity answering it is never the nearest.
constexpr Real kHazardNone = 3.4028235e38f;
constexpr Real kPickupReachSq = 1.5625f;
constexpr UI32 kHazardGroundQuery = 0x100;

Real HazardLength(const Vec3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The screen's resource icons, looked up in the application's atlases each
// pickup: a box kept across runs would outlive the atlas it was cut from.
SGenbox* ResourceIcon(int index) {
	// In the order of PayReward's amounts, which passes its loop index here; change both together.
	static const char* const s_apIcons[4] = {"ICON_RESOURCE_BIO", "ICON_RESOURCE_RESEARCH", "ICON_RESOURCE_TECH",
		"ICON_CURRENCY"};
	const CGenboxCollection* pCollection = GetDefaultGenboxCollection();
	return pCollection ? pCollection->Find(s_apIcons[index]).Get() : nullptr;
}

} // namespace

void UpdateHazardDying(CScenarioUnit& unit, Real dt) {
	// The timer also runs while the on-death ability is busy, so a body whose ability took longer
	// than 1 s goes on the first update after it ends.
	unit.m_fAttackTimer += dt;
	const SAbilityRef current = unit.GetCurrentAbility();
	if (current.IsBusy() && current.GetUsage() == CScenarioAbility::USAGE_ON_DEATH) {
		current.Update(dt);
		return;
	}
	if (unit.m_fAttackTimer > 1.0f)
		unit.Destroy();
}

// ---- traps --------------------------------------------------------------------------------------

CScenarioTrap::CScenarioTrap() {}
CScenarioTrap::~CScenarioTrap() {}

void CScenarioTrap::Update(bool bSlowTick, Real dt) {
	CScenarioEntity::Update(bSlowTick, dt);
	if (IsDestroyed())
		return;
	if (!IsDead()) {
		UpdateConditions(bSlowTick, dt);
		return;
	}
	UpdateHazardDying(*this, dt);
}

void CScenarioTrap::ApplyHit(const SScenarioHit& hit) {
	SScenarioHit copy = hit;
	// The low byte holds the kind. The amount is zeroed instead of dropping the hit, so the rest
	// of it still reaches the unit's own handling.
	if ((copy.m_iType & 0xFF) == Notify_Damage::KIND_RADIATION)
		copy.m_iAmount = 0;
	CScenarioUnit::ApplyHit(copy);
}

// ---- pickups ------------------------------------------------------------------------------------

CScenarioPickup::CScenarioPickup() {}
CScenarioPickup::~CScenarioPickup() {}

void CScenarioPickup::Update(bool bSlowTick, Real dt) {
	CScenarioEntity::Update(bSlowTick, dt);
	if (IsDestroyed())
		return;
	if (IsDead()) {
		UpdateHazardDying(*this, dt);
		return;
	}
	const CScenarioSightList& partners = GetRelays();
	for (UI32 i = 0; i < partners.GetCount(); ++i) {
		CScenarioUnit* pUnit = partners.Get(i);
		if (!pUnit)
			continue;
		const Vec3f d = pUnit->GetPosition() - GetPosition();
		// Measured on the ground, height ignored: offsets of 1 and 0.75 give exactly 1.5625, which
		// still collects. Where several units are in reach, the earliest in the list gets it, and
		// the return keeps a second one from collecting too.
		if (d.x * d.x + d.z * d.z <= kPickupReachSq) {
			Collect(pUnit);
			return;
		}
	}
}

void CScenarioPickup::Collect(CScenarioUnit* pUnit) {
	const DBRef def = GetDef();
	static const String s_strNone;
	const String& kind = def.GetString("pickup", s_strNone);
	if (kind.Equals(String("ability"), true)) {
		// Another kind of unit gains nothing here, yet the pickup is still used up below.
		if (pUnit && IsKindOf(pUnit, &CScenarioOperative::s_ClassDesc)) {
			pUnit->AddAbilities(def.GetString("pickup_ability", s_strNone));
			pUnit->RebuildAbilities();
		}
	} else if (kind.Equals(String("reward"), true)) {
		PayReward();
	}
	const String& fxPath = def.GetString("pickup_fx", s_strNone);
	CDatabase* pDatabase = GetDatabase();
	if (!fxPath.IsEmpty() && pDatabase && m_pWorld) {
		// Only effects below "/game" play, whatever the text says.
		const DBRef game = pDatabase->GetRoot().FindChild("game");
		const DBRef fx = game.IsNull() ? DBRef() : game.ResolvePath(fxPath);
		bool bBelowGame = false;
		// The walk starts at the parent, so "/game" itself does not count as below "/game", and an
		// unresolved path leaves the flag false.
		for (const CDBNode* pNode = fx.GetNode() ? fx.GetNode()->GetParentNode() : nullptr; pNode;
			 pNode = pNode->GetParentNode())
			bBelowGame = bBelowGame || pNode == game.GetNode();
		if (bBelowGame)
			m_pWorld->GetEffects().PlayFX(fx, GetPosition(), GetForward(), nullptr, nullptr, nullptr);
	}
	m_Stats.Damage(9000000);
	Die();
}

void CScenarioPickup::PayReward() {
	// Without a run state nothing is paid, but Collect still ends the pickup. Without a screen the
	// amounts are paid and only the texts are left out.
	CScenarioRunState* pRun = m_pWorld ? m_pWorld->GetRunState() : nullptr;
	if (!pRun)
		return;
	const CScenarioIOState* pIn = m_pWorld->GetInState();
	// A missing input state counts as severity 1, and stored values outside 1 to 5 are pulled to
	// the nearer end.
	const UI32 severity = std::clamp<UI32>(pIn ? DBConstRef(pIn).GetUI32("severity", 1) : 1u, 1u, 5u);
	IScenarioHost* pHost = GetScenarioHost();
	const DBConstRef row = pHost ? pHost->GetRewardBalance(severity) : DBConstRef();
	I32 amounts[4] = {0, 0, 0, 0};
	if (pHost) {
		pHost->ReadResources(DBConstRef(GetDef()), row, amounts);
	} else {
		// With no host installed, a plain IScenarioHost reads the amounts against an empty balance
		// row.
		IScenarioHost neutral;
		neutral.ReadResources(DBConstRef(GetDef()), row, amounts);
	}
	// The slot order must match what ReadResources fills and the icons of ResourceIcon; slot 3 is
	// treated as funds.
	static const char* const s_apKeys[4] = {"bio", "data", "tech", "cash"};
	IScenarioUICallback* pScreen = m_pWorld->GetUICallback();
	const DBRef run(pRun);
	for (int i = 0; i < 4; ++i) {
		if (amounts[i] <= 0)
			continue;
		const bool bFunds = i == 3;
		if (pScreen) {
			SPrint3DText text;
			text.m_vPosition = bFunds ? GetPosition() : GetPosition() + Vec3f(0.0f, 2.0f, 0.0f);
			text.m_vVelocity = bFunds ? Vec3f(0.0f, 62.0f, 0.0f) : Vec3f(0.0f, 12.0f, 0.0f);
			text.m_Color = Color4(0.75f, 1.0f, 1.0f, 1.0f);
			text.m_fDrag = 16.0f;
			text.m_fRemaining = bFunds ? 1.5f : 3.1f;
			char buffer[16];
			std::snprintf(buffer, sizeof(buffer), "+%d", int(amounts[i]));
			text.m_strText.AssignUTF8(buffer);
			text.m_fLeftIconScale = 1.0f;
			text.m_fRightIconScale = 0.5f;
			text.m_pRightIcon = ResourceIcon(i);
			pScreen->Print3D(text);
		}
		// Added in 64 bits and capped, so a full store cannot wrap to a negative one: 2147483000
		// plus 1000 stays at 2147483647.
		const I64 total = I64(run.GetI32(s_apKeys[i], 0)) + amounts[i];
		run.SetI32(s_apKeys[i], total > 0x7FFFFFFF ? 0x7FFFFFFF : I32(total));
	}
}

Real CScenarioPickup::DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const {
	if (pPart)
		*pPart = -1;
	if (!(uiQuery & kHazardGroundQuery))
		return kHazardNone;
	// A pickup of radius 1 at distance 3 answers 1.5; anything under 0.01, overlap included,
	// becomes 0.
	const Real d = HazardLength(point - GetPosition()) - GetRadius() - 0.5f;
	return d < 0.01f ? 0.0f : d;
}

bool CScenarioPickup::GetQueryReach(UI32, Vec3f&, Real&) const { return false; }

// ---- barriers -----------------------------------------------------------------------------------

CScenarioBarrierDef::CScenarioBarrierDef() {
	SetUInt("barrier_shape", 0, &m_uiShape);
	SetVector3("barrier_extents", Vec3f(0, 0, 0), &m_vExtents);
	SetReal("barrier_duration", 15.0f, &m_fDuration);
}

CScenarioBarrierDef::~CScenarioBarrierDef() {}

CScenarioBarrier::CScenarioBarrier() { SetReal("barrier_timer", 0.0f, &m_fTimer); }
CScenarioBarrier::~CScenarioBarrier() {}

const CScenarioBarrierDef* CScenarioBarrier::GetBarrierDef() const {
	if (CScenarioEntityDef* pDef = GetScenarioDef(); pDef && IsKindOf(pDef, &CScenarioBarrierDef::s_ClassDesc))
		return static_cast<CScenarioBarrierDef*>(pDef);
	// Built on first need and shared by all barriers without a barrier definition. The extra
	// reference is never released here, so the pointer handed out stays valid.
	static const CScenarioBarrierDef* s_pDefaults = [] {
		CScenarioBarrierDef* pDefaults = new CScenarioBarrierDef();
		// No shape: the keys' defaults otherwise.
		pDefaults->m_uiShape = 0xFFFFFFFFu;
		pDefaults->AddRef();
		return pDefaults;
	}();
	return s_pDefaults;
}

void CScenarioBarrier::Update(bool bSlowTick, Real dt) {
	CScenarioEntity::Update(bSlowTick, dt);
	if (IsDestroyed())
		return;
	UpdateConditions(bSlowTick, dt);
	const Real duration = GetBarrierDuration();
	// A NaN timer from a save counts as run out.
	if (std::isnan(m_fTimer))
		m_fTimer = duration;
	// Death moves the timer forward only: with 15 s, a barrier killed at 4 s jumps to 14, while
	// one killed at 14.5 s keeps its time.
	if (IsDead() && m_fTimer < duration - 1.0f)
		m_fTimer = duration - 1.0f;
	m_fTimer += dt;
	if (m_fTimer > duration)
		Destroy();
}

Real CScenarioBarrier::DistanceTo(const Vec3f& point, UI32 uiQuery, I32* pPart) const {
	constexpr UI32 kMover = 0x01, kPath = 0x02, kThrough = 0x04;
	if (pPart)
		*pPart = -1;
	// Comes before the test for death, so a dead barrier still answers this query.
	if (uiQuery & kHazardGroundQuery) {
		const Real d = HazardLength(point - GetPosition()) - GetRadius();
		return d < 0.01f ? 0.0f : d;
	}
	if (IsDead() || (uiQuery & kThrough) || !(uiQuery & (kMover | kPath)))
		return CScenarioUnit::DistanceTo(point, uiQuery, pPart);
	const CScenarioBarrierDef* pDef = GetBarrierDef();
	const Vec3f& ext = pDef->m_vExtents;
	const Vec3f p = point - GetPosition();
	switch (pDef->m_uiShape) {
	case 0: {
		Real d = HazardLength(p);
		if (d < 0.01f)
			d = 0.0f;
		// Distance to a hollow wall of radius ext.x and thickness ext.z, negative within it: with
		// 5 and 1, a point 2 from the centre answers 2.5 and one at 5 answers -0.5.
		return std::fabs(d - ext.x) - ext.z * 0.5f;
	}
	case 1: {
		const Matrix43& m = ConstMatrix();
		const Vec3f side = m.Row(0), forward = m.Row(2);
		const Real u = p.x * side.x + p.y * side.y + p.z * side.z;
		const Real v = p.x * forward.x + p.y * forward.y + p.z * forward.z;
		// The box is ext.x wide and ext.z deep, centred ext.z ahead of the barrier: with 4 and 2
		// it spans -2 to 2 sideways and 1 to 3 forward. A point at u = 5, v = 7 has gaps 3 and 4
		// and answers 5.
		const Real gx = std::fabs(u) - ext.x * 0.5f;
		const Real gz = std::fabs(v - ext.z) - ext.z * 0.5f;
		// Inside, both gaps are negative, and the larger one is the depth to the nearest face.
		if (gx < 0.0f && gz < 0.0f)
			return std::max(gx, gz);
		if (gx < 0.0f)
			return gz;
		if (gz < 0.0f)
			return gx;
		const Real sq = gx * gx + gz * gz;
		return sq < 1e-8f ? 0.0f : std::sqrt(sq);
	}
	default: return (uiQuery & kPath) ? kHazardNone : CScenarioUnit::DistanceTo(point, uiQuery, pPart);
	}
}

// The grid therefore asks a barrier on every query, and its segment test cannot call a path clear
// while one is listed.
bool CScenarioBarrier::GetQueryReach(UI32, Vec3f&, Real&) const { return false; }

} // namespace vorn
