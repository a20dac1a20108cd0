#include "engine/core/math/FastMath.h"
#include "game/scenario/GameWorldScenario.h"
#include "game/scenario/ScenarioCamera.h"
#include "game/scenario/ScenarioState.h"
#include "game/scenario/ScenarioUnit.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vorn {

namespace {

// A dead operative still shows the ground it lies on.
constexpr Real kDeadRevealRadius = 2.0f;
// Relayed units are revealed by the seeing unit's detection, within these.
constexpr Real kRelayRevealMin = 3.0f;
constexpr Real kRelayRevealMax = 5.0f;
// Path search iterations a tick.
constexpr I32 kPathBudgetTotal = 50;

// What the tick asks of a record's class, in one walk up from its own:
// units and NPCs are entities, so the walk ends at the entity, where a
// separate test for the NPC would climb to the root for every unit.
struct SRecordKind {
	bool bEntity = false, bUnit = false, bNpc = false;
};
SRecordKind KindOfClass(const SClassDesc* pDesc) {
	SRecordKind kind;
	for (const SClassDesc* d = pDesc; d; d = d->pParent) {
		if (d == &CScenarioNPC::s_ClassDesc)
			kind.bNpc = true;
		else if (d == &CScenarioUnit::s_ClassDesc)
			kind.bUnit = true;
		else if (d == &CScenarioEntity::s_ClassDesc) {
			kind.bEntity = true;
			break;
		}
	}
	return kind;
}

// The records come in runs of one class (a side's units, its operatives):
// the walk up is made again only when the class changes.
class CRecordKinds {
public:
	SRecordKind Of(const CDBNode* pNode) {
		const SClassDesc* pDesc = pNode ? pNode->GetClassDesc() : nullptr;
		if (!m_bAsked || pDesc != m_pDesc) {
			m_bAsked = true;
			m_pDesc = pDesc;
			m_Kind = KindOfClass(pDesc);
		}
		return m_Kind;
	}

private:
	bool m_bAsked = false;
	const SClassDesc* m_pDesc = nullptr;
	SRecordKind m_Kind;
};

// Nearer than the epsilon's root counts as 0. Without a branch, so that a
// row of them is measured several at once: squares are never below +0, so
// they order as their bits do, and a mask picks the answer.
Real Distance(Real ax, Real ay, Real az, Real bx, Real by, Real bz) {
	const Real dx = ax - bx, dy = ay - by, dz = az - bz;
	const Real squared = dx * dx + dy * dy + dz * dz;
	const UI32 keep = 0u - UI32(std::bit_cast<UI32>(squared) >= std::bit_cast<UI32>(kScenarioEpsilon));
	return std::bit_cast<Real>(std::bit_cast<UI32>(squared * FastInvSqrt(squared)) & keep);
}

// The faction table's answers for the factions units carry, read by the
// pair pass for every pair instead of asked; any other faction is asked.
class CFactionRelations {
public:
	CFactionRelations() {
		for (UI32 a = 0; a < kFactions; ++a)
			for (UI32 b = 0; b < kFactions; ++b) {
				m_bHostile[a][b] = CScenarioRunState::IsHostile(a, b);
				m_bAllied[a][b] = CScenarioRunState::IsAllied(a, b);
			}
	}
	bool IsHostile(UI32 a, UI32 b) const {
		return a < kFactions && b < kFactions ? m_bHostile[a][b] : CScenarioRunState::IsHostile(a, b);
	}
	bool IsAllied(UI32 a, UI32 b) const {
		return a < kFactions && b < kFactions ? m_bAllied[a][b] : CScenarioRunState::IsAllied(a, b);
	}
	// Without the check: both factions are below kFactions.
	bool IsHostileInTable(UI32 a, UI32 b) const { return m_bHostile[a][b]; }
	bool IsAlliedInTable(UI32 a, UI32 b) const { return m_bAllied[a][b]; }

	static constexpr UI32 kFactions = 16;

private:
	bool m_bHostile[kFactions][kFactions];
	bool m_bAllied[kFactions][kFactions];
};
const CFactionRelations s_Relations;

// A unit of the pair pass with what the pass asks of it, read once: nothing
// the pass does moves a unit or changes its ranges, radius, faction or links.
// What the pass finds for it is kept here until the pass ends: no one reads
// a unit's lists, flags or count of hostiles meanwhile.
// The members go widest first, so that a record packs without holes: a
// tick's pass reads the whole row of them for every unit.
struct SPerceiver {
	CScenarioUnit* pUnit = nullptr;
	UI64* pSighted = nullptr;
	UI64* pRelays = nullptr;
	// For a plain kind: the entities it counts as allies, then (below) its
	// faction and radius.
	const db::CDBGamePersistentEntity* pOccupied = nullptr;
	const db::CDBGamePersistentEntity* pInteract = nullptr;
	Vec3f position;
	Real vision = 0.0f, detect = 0.0f, relay = 0.0f;
	Real radius = 0.0f;
	UI32 faction = 0;
	// Its slot in the tick's sight table.
	UI32 slot = 0;
	UI32 hostiles = 0;
	// Whether its lists, emptied, name the tick's table: its relay links
	// are then kept as bits by slot, and so are the direct sightings of a
	// plain kind, which takes them as AddSighting does.
	bool bPass = false;
	bool bDirect = false;
	// Every line it could look along was found clear before the pass.
	bool bOpenLines = false;
	// Sighted by the squad: its figure shows.
	bool bSeenBySquad = false;
	bool bPlain = false;
	// Bound when read; it holds through a pass that calls no unit's code.
	bool bBound = false;

	void Read(CScenarioUnit* p, UI32 uiSlot, UI64* pLinks, UI32 words) {
		pUnit = p;
		position = p->GetPosition();
		slot = uiSlot;
		bPlain = p->IsPlainKind();
		// No plain kind answers these otherwise: asked without the table.
		vision = bPlain ? p->CScenarioUnit::VisionRange() : p->VisionRange();
		detect = bPlain ? p->CScenarioUnit::DetectRange() : p->DetectRange();
		relay = bPlain ? p->CScenarioUnit::RelayRange() : p->RelayRange();
		bPass = pLinks && p->IsInPairPass();
		bDirect = bPlain && bPass;
		pSighted = pLinks;
		pRelays = pLinks ? pLinks + words : nullptr;
		faction = bPlain ? p->CScenarioUnit::GetFaction() : 0u;
		radius = bPlain ? p->CScenarioUnit::GetRadius() : 0.0f;
		pOccupied = bPlain ? p->GetOccupied() : nullptr;
		pInteract = bPlain ? p->GetInteractTarget() : nullptr;
		bBound = p->IsInWorld();
	}
	bool IsHostileTo(const SPerceiver& other) const {
		return bPlain && other.bPlain ? s_Relations.IsHostile(faction, other.faction)
		                              : pUnit->IsHostileTo(other.pUnit);
	}
	bool IsAllyOf(const SPerceiver& other) const {
		if (!(bPlain && other.bPlain))
			return pUnit->IsAllyOf(other.pUnit);
		const db::CDBGamePersistentEntity* pOther = other.pUnit;
		return pOther == pOccupied || pOther == pInteract || s_Relations.IsAllied(faction, other.faction);
	}
};

// The exact line between a pair's units, measured once for both ways: the
// way back has the same length and the opposite direction, to the bit.
struct SPairLine {
	const SPerceiver& from;
	const SPerceiver& to;
	bool bMeasured = false;
	Real length = 0.0f;
	Vec3f direction = Vec3f(0, 0, 0);

	Vec3f DirectionFrom(const SPerceiver& seer) {
		if (!bMeasured) {
			bMeasured = true;
			length = CScenarioUnit::PerceiveDistance(from.position, to.position);
			direction = (to.position - from.position) * (1.0f / length);
		}
		return &seer == &from ? direction : -direction;
	}
};

void SetSlotBit(UI64* pBits, UI32 slot) { pBits[slot >> 6] |= UI64(1) << (slot & 63); }

// Whether the seer's line to the seen is free, for a direct sighting.
bool IsLineClear(const SPerceiver& seer, const SPerceiver& seen, SPairLine& line) {
	// Most lines lie where the snapshot's memos clear them at once.
	const Vec3f direction = line.DirectionFrom(seer);
	const CGameWorldScenario* pWorld = seer.pUnit->GetWorld();
	const bool bClear =
		pWorld && pWorld->IsSurelyClearByMemo(seer.position, direction, CScenarioUnit::SIGHT_QUERY, line.length, 0.0f);
	return bClear || !seer.pUnit->IsPassSightBlocked(seer.position, direction, line.length,
	                                                 seen.bPlain ? seen.radius : seen.pUnit->GetRadius());
}

// The two tests below are made for every pair of the pass, where a call
// costs about as much as the test: they are kept inline.

// i sees j when hostile and within its vision of j's detection.
[[gnu::always_inline]] inline void TestSighting(SPerceiver& seer, SPerceiver& seen, Real d, SPairLine& line) {
	if (!seer.IsHostileTo(seen))
		return;
	++seer.hostiles;
	if (!(seer.vision > 0.0f && seen.detect > 0.0f && seer.vision >= d - seen.detect))
		return;
	if (!seer.bDirect) {
		seer.pUnit->AddSighting(seen.pUnit, true);
		return;
	}
	if (!seer.bOpenLines && !IsLineClear(seer, seen, line))
		return;
	SetSlotBit(seer.pSighted, seen.slot);
	if (seer.faction == 0)
		seen.bSeenBySquad = true;
}

// j relays to i when it is i's ally within i's vision of j's relay range.
[[gnu::always_inline]] inline void TestRelay(const SPerceiver& seer, const SPerceiver& relay, Real d) {
	if (!relay.IsAllyOf(seer))
		return;
	if (!(seer.vision > 0.0f && relay.relay > 0.0f && seer.vision >= d - relay.relay))
		return;
	if (seer.bPass)
		SetSlotBit(seer.pRelays, relay.slot);
	else
		seer.pUnit->AddRelay(relay.pUnit);
}

// The pair tests of unit i with every later one, for a sealed pass: every
// unit of a plain kind with its lists on the table and a faction of the
// table, so that each test is the tables' and the ranges' and, off open
// ground, a line asked. The same tests as TestSighting and TestRelay, in
// another order: what they leave (bits, counts, flags) does not depend on
// it. What falls to unit i gathers in registers, a word of bits at a time;
// in a sealed pass the slots are the places in the pass. On open ground
// (every unit's lines clear) the row asks no line and calls nothing, so what
// it gathers stays in registers.
// With kPlainRanges every unit of the pass has all three ranges above 0 and
// sits in and works nothing, so those tests answer the same for every pair
// and are left out.
template <bool kOpenGround, bool kPlainRanges>
void TestSealedRow(SPerceiver* pPass, UI32 i, UI32 count, const Real* pDistances) {
	SPerceiver& a = pPass[i];
	const UI32 fa = a.faction;
	const bool bSquad = fa == 0;
	const UI64 mine = UI64(1) << (a.slot & 63);
	const UI32 myWord = a.slot >> 6;
	UI32 hostiles = 0;
	bool bSeenBySquad = false;
	// A word of 64 slots at a time, handed over at its end.
	for (UI32 j = i + 1; j < count;) {
		const UI32 word = j >> 6;
		const UI32 wordEnd = std::min(count, (word + 1) << 6);
		UI64 sighted = 0, relays = 0;
		for (; j < wordEnd; ++j) {
			SPerceiver& b = pPass[j];
			const Real d = pDistances[j];
			const UI64 bit = UI64(1) << (j & 63);
			SPairLine line {a, b};
			if (s_Relations.IsHostileInTable(fa, b.faction)) {
				++hostiles;
				if ((kPlainRanges || (a.vision > 0.0f && b.detect > 0.0f)) && a.vision >= d - b.detect &&
				    (kOpenGround || a.bOpenLines || IsLineClear(a, b, line))) {
					sighted |= bit;
					b.bSeenBySquad = b.bSeenBySquad || bSquad;
				}
			}
			if (s_Relations.IsHostileInTable(b.faction, fa)) {
				++b.hostiles;
				if ((kPlainRanges || (b.vision > 0.0f && a.detect > 0.0f)) && b.vision >= d - a.detect &&
				    (kOpenGround || b.bOpenLines || IsLineClear(b, a, line))) {
					b.pSighted[myWord] |= mine;
					bSeenBySquad = bSeenBySquad || b.faction == 0;
				}
			}
			const db::CDBGamePersistentEntity* pA = a.pUnit;
			const db::CDBGamePersistentEntity* pB = b.pUnit;
			const bool bRelaysToA = s_Relations.IsAlliedInTable(b.faction, fa) ||
			                        (!kPlainRanges && (pA == b.pOccupied || pA == b.pInteract));
			if (bRelaysToA && (kPlainRanges || (a.vision > 0.0f && b.relay > 0.0f)) && a.vision >= d - b.relay)
				relays |= bit;
			const bool bRelaysToB = s_Relations.IsAlliedInTable(fa, b.faction) ||
			                        (!kPlainRanges && (pB == a.pOccupied || pB == a.pInteract));
			if (bRelaysToB && (kPlainRanges || (b.vision > 0.0f && a.relay > 0.0f)) && b.vision >= d - a.relay)
				b.pRelays[myWord] |= mine;
		}
		a.pSighted[word] |= sighted;
		a.pRelays[word] |= relays;
	}
	a.hostiles += hostiles;
	a.bSeenBySquad = a.bSeenBySquad || bSeenBySquad;
}

// What a tick works in, kept from one tick to the next so that a steady
// fight asks the heap for nothing. A tick begun inside another (an update
// that ticks) works in arrays of its own. Each tick leaves them empty: the
// records it held are let go at its end, as its own arrays would have been.
struct STickScratch {
	TArray<TSmartPtr<CScenarioUnit>> units;
	TArray<UI32> slots;
	TArray<UI64> kept;
	TArray<SPerceiver> perceivers;
	TArray<Real> coords;
	TArray<DBRef> removals;
	TArray<CScenarioEntity*> npcs;

	void Clear() {
		units.RemoveAll();
		slots.RemoveAll();
		kept.RemoveAll();
		perceivers.RemoveAll();
		coords.RemoveAll();
		removals.RemoveAll();
		npcs.RemoveAll();
	}
};

class CTickScratchLease {
public:
	CTickScratchLease() : m_bShared(!s_bBusy) {
		if (m_bShared)
			s_bBusy = true;
	}
	~CTickScratchLease() {
		Get().Clear();
		if (m_bShared)
			s_bBusy = false;
	}
	CTickScratchLease(const CTickScratchLease&) = delete;
	CTickScratchLease& operator=(const CTickScratchLease&) = delete;
	STickScratch& Get() { return m_bShared ? s_Shared : m_Own; }

private:
	static thread_local STickScratch s_Shared;
	static thread_local bool s_bBusy;
	const bool m_bShared;
	STickScratch m_Own;
};
thread_local STickScratch CTickScratchLease::s_Shared;
thread_local bool CTickScratchLease::s_bBusy = false;

} // namespace

void CScenarioRunState::Update(Real dt) {
	if (!IsPaused(PAUSE_ANY)) {
		m_bRefresh = false;
		Tick(dt);
		return;
	}
	if (m_bRefresh) {
		m_bRefresh = false;
		Tick(0.0f);
	}
	// The mission camera keeps moving while paused.
	if (CScenarioCamera* pCamera = GetCamera())
		pCamera->Update(false, dt);
}

void CScenarioRunState::Tick(Real dt) {
	// 1. The slow tick comes once per second of mission time.
	Real t = m_fTickTimer + dt;
	const bool bSlowTick = t > 1.0f;
	if (bSlowTick)
		t = std::clamp(t - 1.0f, 0.0f, 1.0f);
	m_fTickTimer = t;
	for (I32& used : m_aiPathBudget)
		used = 0;

	const DBRef records = GetEntityNode();
	// A node's children are nodes: the walks below read them as such.
	CDBNode* const pRecords = records.GetNode();
	const auto recordCount = [pRecords] { return pRecords ? pRecords->GetChildCount() : 0u; };
	CRecordKinds kinds;
	// 2. Perception starts afresh.
	CTickScratchLease lease;
	STickScratch& scratch = lease.Get();
	// Held until their relay bookkeeping is cleared, after the updates.
	TArray<TSmartPtr<CScenarioUnit>>& units = scratch.units;
	for (UI32 i = 0; i < recordCount(); ++i) {
		CDBNode* pNode = pRecords->GetChild(i);
		const SRecordKind kind = kinds.Of(pNode);
		if (!kind.bEntity)
			continue;
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(pNode);
		if (!pEntity->IsInWorld() || pEntity->IsDestroyed())
			continue;
		pEntity->ResetPerception();
		if (!kind.bUnit)
			continue;
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(pEntity);
		if (pUnit->IsDead())
			pUnit->SetFlags(pUnit->GetFlags() | ENTITY_SEEN);
		else
			units.Emplace(pUnit);
	}
	// The lists just emptied let go of the last tick's table; one a unit
	// left out still holds stays as it is.
	if (!m_spSightTable || m_spSightTable->GetRefCount() > 1)
		m_spSightTable = MakeRef<CScenarioSightTable>();
	else
		m_spSightTable->BeginRefill();
	TArray<UI32>& slots = scratch.slots;
	slots.SetCount(units.GetCount());
	for (UI32 i = 0; i < units.GetCount(); ++i) {
		units[i]->BeginHostileCount();
		slots[i] = units[i]->BeginPairPass(*m_spSightTable);
	}
	m_spSightTable->EndRefill();

	// 3. Sightings and relay links, pair by pair. Nothing moves, comes or
	// goes meanwhile, so the sight lines ask the entities through buckets.
	if (m_pWorld)
		m_pWorld->BeginEntitySnapshot();
	// The table is fresh, so the units' slots are their places in the
	// pass; a table or store short of room leaves every link to the lists.
	const UI32 words = (units.GetCount() + 63) >> 6;
	TArray<UI64>& kept = scratch.kept;
	bool bKept = kept.SetCount(2 * words * units.GetCount());
	for (UI32 i = 0; i < units.GetCount(); ++i)
		bKept = bKept && slots[i] == i;
	for (UI64& bits : kept)
		bits = 0;
	TArray<SPerceiver>& perceivers = scratch.perceivers;
	perceivers.SetCount(units.GetCount());
	for (UI32 i = 0; i < units.GetCount(); ++i)
		perceivers[i].Read(units[i], slots[i], bKept ? &kept[2 * words * i] : nullptr, words);
	// On open ground every line between the pass's units is clear at once;
	// a point lost to min and max (not finite) leaves each line to its test.
	if (m_pWorld && !perceivers.IsEmpty()) {
		Vec3f lo = perceivers[0].position, hi = lo;
		bool bFinite = true;
		for (const SPerceiver& p : perceivers) {
			const Vec3f& q = p.position;
			bFinite = bFinite && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
			lo = Vec3f(std::min(lo.x, q.x), std::min(lo.y, q.y), std::min(lo.z, q.z));
			hi = Vec3f(std::max(hi.x, q.x), std::max(hi.y, q.y), std::max(hi.z, q.z));
		}
		if (bFinite && m_pWorld->IsBoxOfLinesSurelyClear(lo, hi, CScenarioUnit::SIGHT_QUERY, 0.0f))
			for (SPerceiver& p : perceivers)
				p.bOpenLines = p.bDirect && p.pUnit->GetWorld() == m_pWorld;
	}
	// The distances of a unit's pairs, measured in a row of their own: a
	// loop with nothing else to do measures them several at once.
	const UI32 count = perceivers.GetCount();
	TArray<Real>& coords = scratch.coords;
	coords.SetCount(4 * count);
	Real* const pX = coords.GetData();
	Real* const pY = pX + count;
	Real* const pZ = pY + count;
	Real* const pDistances = pZ + count;
	for (UI32 i = 0; i < count; ++i) {
		pX[i] = perceivers[i].position.x;
		pY[i] = perceivers[i].position.y;
		pZ[i] = perceivers[i].position.z;
	}
	// Only a unit's own code could unbind a unit meanwhile. Where every unit
	// is of a plain kind with its lists on the table and a faction of the
	// table, the pass calls none (its sight lines only ask), so all it read
	// stays as read: asked of the unit again, a pair would cost a cache
	// miss more than its tests.
	bool bSealed = true;
	bool bOpenGround = true;
	bool bPlainRanges = true;
	for (const SPerceiver& p : perceivers) {
		bSealed = bSealed && p.bDirect && p.bBound && p.faction < CFactionRelations::kFactions;
		bOpenGround = bOpenGround && p.bOpenLines;
		bPlainRanges = bPlainRanges && p.vision > 0.0f && p.detect > 0.0f && p.relay > 0.0f && !p.pOccupied &&
		               !p.pInteract;
	}
	for (UI32 i = 0; i < count; ++i) {
		SPerceiver& a = perceivers[i];
		const Real ax = pX[i], ay = pY[i], az = pZ[i];
		for (UI32 j = i + 1; j < count; ++j)
			pDistances[j] = Distance(ax, ay, az, pX[j], pY[j], pZ[j]);
		if (bSealed) {
			SPerceiver* const pPass = perceivers.GetData();
			if (bOpenGround && bPlainRanges)
				TestSealedRow<true, true>(pPass, i, count, pDistances);
			else if (bOpenGround)
				TestSealedRow<true, false>(pPass, i, count, pDistances);
			else if (bPlainRanges)
				TestSealedRow<false, true>(pPass, i, count, pDistances);
			else
				TestSealedRow<false, false>(pPass, i, count, pDistances);
			continue;
		}
		for (UI32 j = i + 1; j < count; ++j) {
			SPerceiver& b = perceivers[j];
			if (!a.pUnit->IsInWorld() || !b.pUnit->IsInWorld())
				continue;
			const Real d = pDistances[j];
			SPairLine line {a, b};
			TestSighting(a, b, d, line);
			TestSighting(b, a, d, line);
			TestRelay(a, b, d);
			TestRelay(b, a, d);
		}
	}
	if (m_pWorld)
		m_pWorld->EndEntitySnapshot();
	for (const SPerceiver& p : perceivers) {
		if (p.bSeenBySquad)
			p.pUnit->SetFlags(p.pUnit->GetFlags() | ENTITY_SEEN);
		p.pUnit->EndPairPass(p.pSighted, p.pRelays, p.pSighted ? words : 0u, p.hostiles);
	}
	bool bAllPairs = true;
	for (UI32 i = 0; i < units.GetCount(); ++i)
		bAllPairs = bAllPairs && units[i]->IsInWorld();
	for (UI32 i = 0; i < units.GetCount() && bAllPairs; ++i)
		units[i]->SetHostileCountKnown(true);

	// 4. Every record; NPCs (and effects, once they exist) wait their turn.
	TArray<DBRef>& removals = scratch.removals;
	TArray<CScenarioEntity*>& npcs = scratch.npcs;
	for (UI32 i = 0; i < recordCount(); ++i) {
		CDBNode* pNode = pRecords->GetChild(i);
		// Held through its update, which may let go of it; by a pointer whose
		// counting is inline, as a record's own update costs little more.
		const TSmartPtr<CDBNode> hold(pNode);
		const SRecordKind kind = kinds.Of(pNode);
		if (!kind.bEntity) {
			removals.Add(DBRef(pNode));
			continue;
		}
		CScenarioEntity* pEntity = static_cast<CScenarioEntity*>(pNode);
		if (kind.bNpc) {
			npcs.Add(pEntity);
			continue;
		}
		if (pEntity->IsDestroyed()) {
			removals.Add(DBRef(pNode));
			continue;
		}
		if (pEntity->IsInWorld()) {
			pEntity->RelaySightings();
			pEntity->Update(bSlowTick, dt);
			pEntity->UpdateLifetime(dt);
		}
	}

	// 5. NPCs in rotation, one step further each tick.
	const I32 n = I32(npcs.GetCount());
	I32 s = m_iNpcStart;
	if (s > n - 1)
		s -= n - 1;
	else if (s < 0)
		s += n - 1;
	s = std::clamp(s, 0, std::max(n - 1, 0));
	m_iNpcStart = s;
	for (I32 pass = 0; pass < 2; ++pass) {
		const I32 from = pass == 0 ? s : 0;
		const I32 to = pass == 0 ? n : s;
		for (I32 k = from; k < to; ++k) {
			CScenarioEntity* pNpc = npcs[UI32(k)];
			if (pNpc->IsDestroyed()) {
				removals.Add(DBRef(pNpc));
				// Removed ahead of the start: the start keeps its NPC.
				if (pass == 1)
					--m_iNpcStart;
				continue;
			}
			if (pNpc->IsInWorld()) {
				pNpc->RelaySightings();
				pNpc->Update(bSlowTick, dt);
				pNpc->UpdateLifetime(dt);
			}
		}
	}
	++m_iNpcStart;
	for (UI32 i = 0; i < units.GetCount(); ++i)
		units[i]->SetHostileCountKnown(false);
	// Let go before the removals, which may hold a record's last reference.
	units.RemoveAll();

	// 7. Removal of what was queued.
	for (UI32 i = 0; i < removals.GetCount(); ++i) {
		DBRef record = removals[i];
		if (CDBNode* pNode = record.GetNode(); pNode && IsKindOf(pNode, &CScenarioEntity::s_ClassDesc))
			static_cast<CScenarioEntity*>(pNode)->RemoveFromWorld();
		if (record.GetParent().Get() == records.Get())
			record.RemoveFromParent();
	}

	// 8. The squad reveals the fog; what its relays see shows too.
	for (UI32 i = 0; i < m_aSquad.GetCount(); ++i) {
		CScenarioUnit* pUnit = m_aSquad[i].Get();
		if (!pUnit)
			continue;
		pUnit->SetFlags(pUnit->GetFlags() | ENTITY_SEEN);
		const Vec3f p = pUnit->GetPosition();
		if (pUnit->IsDead()) {
			if (m_pWorld)
				m_pWorld->AddRevealCircle(p.x, p.y, p.z, kDeadRevealRadius);
			continue;
		}
		if (m_pWorld)
			m_pWorld->AddRevealCircle(p.x, p.y, p.z, pUnit->VisionRange());
		const Real relayed = std::clamp(pUnit->DetectValue(), kRelayRevealMin, kRelayRevealMax);
		const CScenarioSightList& relays = pUnit->GetRelays();
		for (UI32 k = 0; k < relays.GetCount(); ++k) {
			CScenarioUnit* pRelay = relays.Get(k);
			if (!pRelay || (pRelay->GetFlags() & ENTITY_SEEN))
				continue;
			pRelay->SetFlags(pRelay->GetFlags() | ENTITY_SEEN);
			const Vec3f q = pRelay->GetPosition();
			if (m_pWorld)
				m_pWorld->AddRevealCircle(q.x, q.y, q.z, relayed);
		}
	}

	// 9. Units standing on revealed ground are seen.
	for (UI32 i = 0; i < recordCount(); ++i) {
		CDBNode* pNode = pRecords->GetChild(i);
		if (!kinds.Of(pNode).bUnit)
			continue;
		CScenarioUnit* pUnit = static_cast<CScenarioUnit*>(pNode);
		if (pUnit->IsDestroyed() || (pUnit->GetFlags() & ENTITY_SEEN))
			continue;
		const Vec3f p = pUnit->GetPosition();
		if (pUnit->IsDead() || (m_pWorld && m_pWorld->IsRevealed(p.x, 0.0f, p.z, pUnit->GetRadius())))
			pUnit->SetFlags(pUnit->GetFlags() | ENTITY_SEEN);
	}

	// 10. The objectives; an update may add links (follow-ups): walk a copy.
	TArray<SEntityLink> links = m_aEntityLinks;
	for (UI32 i = 0; i < links.GetCount(); ++i)
		links[i].Update(dt);
}

I32 CScenarioRunState::GetPathBudget(I32 faction, I32 kind, Real wait) const {
	const I32 k = kind & ~2;
	if (faction == I32(FACTION_SQUAD))
		return k == 1 ? 50 : 25;
	I32 used = 0;
	for (I32 counter : m_aiPathBudget)
		used += counter;
	if (used > kPathBudgetTotal - 1)
		return 1;
	I32 c = 0;
	if (k == 1)
		c = wait < 2.0f ? 35 : 5;
	else
		c = wait < 2.0f ? 25 : 10;
	return std::min(kPathBudgetTotal - used, c);
}

void CScenarioRunState::UsePathBudget(I32 iterations, I32 faction, I32 kind) {
	if (faction != I32(FACTION_SQUAD) && kind >= 0 && kind < 4)
		m_aiPathBudget[kind] += iterations;
}

} // namespace vorn
